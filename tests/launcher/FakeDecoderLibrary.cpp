// A stand-in for the decoder library and the codec library it depends on: the creation export
// and the codec library's decoder lookup, which knows the decoders of the books unless one is
// left out.
#include <cstring>

namespace {
const char* const Known[] = {"wmav1", "wmav2", "wmv1", "wmv2", "wmv3", "mp2", "mp3", "mpeg1video", "mpeg2video"};
int Decoder = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) void* ZelkCreateDecoder() { return nullptr; }

extern "C" __attribute__((visibility("default"))) const void* avcodec_find_decoder_by_name(const char* name)
{
#ifdef MISSING_DECODER
    if (std::strcmp(name, MISSING_DECODER) == 0)
        return nullptr;
#endif
    for (const char* known : Known)
        if (std::strcmp(name, known) == 0)
            return &Decoder;
    return nullptr;
}
