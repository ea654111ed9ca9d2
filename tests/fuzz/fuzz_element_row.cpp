// An element row is the book's word on one control of a page: its type, where it stands, how
// big it is, its flags and options, and the property text or picture it carries. Any row must
// build its control, lay it out, paint, zoom, animate and take the mouse without harm and end.
// The first bytes give the type and the numbers (half the time raw 32-bit values, so that the
// ends of the integer range are reached often); the rest is the element's content, stored as it
// is or, as a property text, packed the way books store it.
#include "controls/base/CtrlFactory.h"
#include "controls/base/CtrlObject.h"
#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "objects/BookRows.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QApplication>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kHeader = 1 + 1 + 6 * 4;
constexpr size_t kMaxInput = 64 * 1024;

int Silent(HWND, const QString&, const QString&, int, UINT) { return 0; }

// Element types that make a control.
const std::vector<int>& ControlTypes()
{
    static const std::vector<int> types = [] {
        std::vector<int> found;
        for (int type = 0; type <= 64; ++type)
            if (!ElementTypeClassName(type).isEmpty())
                found.push_back(type);
        return found;
    }();
    return types;
}

class TReader {
public:
    TReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Raw when the mode bit says so; otherwise a small value a real book would hold.
    int Number(bool raw)
    {
        std::int32_t value = 0;
        if (pos_ + 4 <= size_)
            std::memcpy(&value, data_ + pos_, 4);
        pos_ += 4;
        return raw ? value : int(std::int16_t(value)) % 2000;
    }
    QByteArray Rest() const
    {
        return pos_ < size_ ? QByteArray(reinterpret_cast<const char*>(data_ + pos_), qsizetype(size_ - pos_))
                            : QByteArray();
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The stored form of the class's property text: UTF-16 packed with zlib under the container's
// header. The fuzzer mutates the keys themselves when the mode says so, the stored bytes otherwise.
QByteArray Packed(const QString& className, const QByteArray& keys)
{
    const QString text = QStringLiteral("[%1]\r\n%2\r\n[End]\r\n").arg(className, QString::fromUtf8(keys));
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QByteArray packed = qCompress(utf16, 1).mid(4);
    QByteArray bytes("KOV 2010", 8);
    char number[4];
    qToLittleEndian<qint32>(qint32(text.size()), number);
    bytes.append(number, 4);
    qToLittleEndian<qint32>(qint32(packed.size()), number);
    bytes.append(number, 4);
    return bytes + packed;
}

class TFuzzPage : public TPagina {
public:
    using TBloque::CreateControl;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the window system's objects must outlive whatever exit tears down first.
    new QApplication(*argc, *argv);
    MessageBoxHook = Silent;
    RegisterControlFactory();
    CreateSharedResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader || size > kMaxInput)
        return 0;
    TReader in(data, size);
    const std::vector<int>& types = ControlTypes();
    TElementRow row;
    row.Type = types[in.Byte() % types.size()];
    const uint8_t mode = in.Byte();
    row.X = in.Number(mode & 1);
    row.Y = in.Number(mode & 2);
    row.Width = in.Number(mode & 4);
    row.Height = in.Number(mode & 8);
    row.Flags = in.Number(mode & 16);
    row.Options = in.Number(mode & 32);
    row.Content = (mode & 64) ? Packed(ElementTypeClassName(row.Type), in.Rest()) : in.Rest();
    row.Name = QStringLiteral("fuzz");

    TFuzzPage page;
    TCtrlObject* control = page.CreateControl(row);
    if (!control)
        return 0;
    page.Add(control);
    page.SetAreaSize(640, 480);

    static QImage surface(96, 96, QImage::Format_ARGB32_Premultiplied);
    for (const float zoom : {1.0f, 3.5f, 0.01f}) {
        page.SetViewport(int(zoom * 10), int(zoom * 10), zoom);
        Gdiplus::Graphics graphics(&surface);
        page.Paint(&graphics, 0, 0);
        const RECT clip{0, 0, 96, 96};
        page.PaintSnapshot(&graphics, 0, 0, clip);
    }
    page.AnimateControls(40, RECT{0, 0, 640, 480});
    const auto middle = [](int start, int length) {
        return int(std::clamp<std::int64_t>(std::int64_t(start) + length / 2, INT_MIN, INT_MAX));
    };
    const int x = middle(control->Left, control->Width), y = middle(control->Top, control->Height);
    page.MouseMove(x, y);
    page.MouseDown(x, y);
    page.MouseUp(x, y);
    page.ResetMouse();
    return 0;
}
