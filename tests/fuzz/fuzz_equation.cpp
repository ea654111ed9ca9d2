// Equation codes come from book elements: any bytes must parse or fail with a message, and a
// parsed tree must lay out, emit, hit-test, copy and write itself back as a code that parses to
// a tree writing the same code again; no tree has more nodes than a page can show. Text is
// measured by the exact fake measurer, so runs go to the parser and the layout rather than to
// font rendering; small trees are painted too.
#include "equations/EquaParser.h"
#include "equations/EquaVisor.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "tests/fixtures/FakeTextMeasurer.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 4096;
constexpr double kMaxPainted = 2000;

int NoMessage(HWND, const QString&, const QString&, int, UINT) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    MessageBoxHook = NoMessage;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    static kovtest::TFakeTextMeasurer measurer;
    measurer.Draws.clear();
    TEquaParser parser;
    parser.SetText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    ECPObject* tree = parser.GetTree();
    if (!tree)
        return 0;
    TEquaVisor visor;
    tree->Emit(visor);
    tree->EmitOutline(visor);
    if (tree->Width <= kMaxPainted && tree->Height <= kMaxPainted) {
        static QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
        Gdiplus::Graphics graphics(&surface);
        visor.Paint(&graphics, 0, 0);
    }
    const int count = tree->CountNodes();
    if (count > kMaxEquationNodes)
        std::abort();
    for (int id = 0; id < count; id += 1 + count / 16)
        if (!tree->FindById(id))
            std::abort();
    for (double x = 0; x < tree->Width && x < 400; x += 7) {
        tree->HitTest(x, tree->Height / 2, true);
        tree->NearestChild(x, tree->Height / 2);
    }
    const QByteArray written = tree->WriteCode();
    std::unique_ptr<ECPObject> copy(tree->Clone());
    if (!copy || copy->WriteCode() != written)
        std::abort();
    TEquaParser again;
    again.SetText(written);
    ECPObject* reparsed = again.GetTree();
    if (!reparsed || reparsed->WriteCode() != written || reparsed->CountNodes() != count)
        std::abort();
    return 0;
}
