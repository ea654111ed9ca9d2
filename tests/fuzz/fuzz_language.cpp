// A book's interface language is an XML document of its own: any bytes must load or be
// reported, never crash, and the built-in texts always fill the rest.
#include "objects/MsgUtils.h"
#include "windows/Language.h"

#include <QBuffer>
#include <QCoreApplication>

namespace {

int SilentBox(HWND, const QString&, const QString&, int, UINT) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MessageBoxHook = SilentBox;
    QBuffer stream;
    stream.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    stream.open(QIODevice::ReadOnly);
    TLanguage language;
    language.LoadFromXml(stream);
    if (language.GetText(QStringLiteral("DialogOk")).isEmpty() && !language.Find(QStringLiteral("DialogOk")))
        __builtin_trap();  // the built-in set must always complete the language
    return 0;
}
