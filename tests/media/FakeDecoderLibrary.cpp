// Stands in for the decoder library beside the program: it creates no filter and counts how
// often it was asked.
class IBaseFilter;

extern "C" {
__attribute__((visibility("default"))) int ZelkCreateCount = 0;
__attribute__((visibility("default"))) IBaseFilter* ZelkCreateDecoder()
{
    ++ZelkCreateCount;
    return nullptr;
}
}
