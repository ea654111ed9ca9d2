// The layered dialog base: the picture it pushes (transparent outside the frame, the frame's
// alpha from the package, an opaque centre), the opaque block kept inside the picture, and a
// modal dialog whose window goes while its loop runs.
#include "tests/fixtures/TestSupport.h"
#include "tests/windows/WindowsTestSupport.h"

#include "platform/win32/WinTest.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/WndDialog.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A 30 × 30 frame: 10-pixel edges of half-transparent red around a centre of faint blue.
QImage FrameImage()
{
    QImage image(30, 30, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, 128));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(10, 10, 10, 10, QColor(0, 0, 255, 64));
    return image;
}

class WndDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSetScreenSize(1024, 768);
        const QString path = dir.File(QStringLiteral("estilo.dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kovtest::BuildPackage(kPackageWideVersion,
                                         {{QStringLiteral("Marco.png"), kovtest::EncodePng(FrameImage())}}));
        file.close();
        package = std::make_unique<TFileList>(path);
    }
    void TearDown() override
    {
        TestProcessPosted();
        EXPECT_EQ(TestWindowCount(), 0);
    }
    void Frame(TWndDialog& dialog)
    {
        TBackInfo info;
        info.Init();
        info.SizeLT = info.SizeLB = info.SizeRT = info.SizeRB = SIZE{10, 10};
        info.StRect = RECT{10, 10, 10, 10};
        info.BkRect = RECT{8, 4, 8, 12};
        dialog.Background->SetBackMode(bmNineGrid);
        dialog.Background->SetImage(package.get(), QStringLiteral("Marco.png"));
        dialog.Background->SetBackInfo(info);
        dialog.SetBounds(200, 100, 100, 80);
    }
    kovtest::TempDir dir;
    std::unique_ptr<TFileList> package;
};

TEST_F(WndDialogTest, ANewDialogIsAHiddenMovableLayeredPopup)
{
    TWndDialog dialog;
    EXPECT_FALSE(dialog.Visible);
    EXPECT_TRUE(dialog.Movable);
    EXPECT_TRUE(dialog.CaptureOnHover);
    EXPECT_TRUE(dialog.OpaqueCentre);
    EXPECT_EQ(dialog.GetBackColor(), 0u);
    ASSERT_NE(dialog.GetHandle(), nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog.Handle));
    EXPECT_EQ(GetWindowLongPtrW(dialog.Handle, GWL_STYLE) & (WS_POPUP | WS_CLIPSIBLINGS),
              LONG_PTR(WS_POPUP | WS_CLIPSIBLINGS));
    EXPECT_EQ(GetWindowLongPtrW(dialog.Handle, GWL_EXSTYLE), LONG_PTR(WS_EX_LAYERED));
}

TEST_F(WndDialogTest, PushedPictureKeepsTheFramesAlphaAndAnOpaqueCentre)
{
    TWndDialog dialog;
    Frame(dialog);
    dialog.Show(true);
    const QImage picture = TestWindowPicture(dialog.Handle);
    ASSERT_EQ(picture.size(), QSize(100, 80));
    struct Probe {
        int x, y, alpha;
    };
    const Probe probes[] = {
        {2, 2, 128},                   // corner of the frame: the image's own alpha
        {50, 2, 128},                  // top edge above BkRect's top (4)
        {50, 5, 255},                  // inside BkRect: opaque although the frame is half transparent
        {4, 40, 128},                  // left of BkRect's left (8)
        {9, 40, 255},  {50, 40, 255},  // the faint centre made opaque
        {50, 67, 255},                 // last row above BkRect's bottom (80 − 12)
        {50, 68, 64},                  // the centre below the block keeps its own alpha
        {50, 72, 128}, {92, 40, 128},  // right of BkRect's right (100 − 8)
    };
    for (const Probe& p : probes)
        EXPECT_EQ(qAlpha(picture.pixel(p.x, p.y)), p.alpha) << p.x << "," << p.y;
    // Colours inside the block are scaled by 255/256 of what was composed.
    EXPECT_LT(qRed(picture.pixel(9, 40)), 128);
}

TEST_F(WndDialogTest, WithoutOpaqueCentreAndOutsideTheFrameThePictureIsTransparent)
{
    TWndDialog dialog;
    Frame(dialog);
    dialog.OpaqueCentre = false;
    dialog.Show(true);
    QImage picture = TestWindowPicture(dialog.Handle);
    EXPECT_EQ(qAlpha(picture.pixel(50, 40)), 64);
    // Without any background the whole window is transparent.
    TWndDialog bare;
    bare.Background->SetBackMode(bmNone);
    bare.SetBounds(0, 0, 40, 40);
    bare.OpaqueCentre = false;
    bare.Show(true);
    picture = TestWindowPicture(bare.Handle);
    EXPECT_EQ(qAlpha(picture.pixel(20, 20)), 0);
}

TEST_F(WndDialogTest, OpaqueBlockIsClampedToThePicture)
{
    struct Case {
        int firstRow, endRow, firstColumn, endColumn;
        int opaque;  // pixels made opaque in a 4 × 3 picture
    };
    const Case cases[] = {
        {0, 3, 0, 4, 12}, {1, 2, 1, 3, 2},    {-5, 10, -5, 10, 12}, {2, 100, 3, 100, 1},
        {3, 2, 0, 4, 0},  {-10, -1, 0, 4, 0}, {0, 3, 4, 9, 0},      {INT_MIN, INT_MAX, INT_MIN, INT_MAX, 12},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> pixels(4 * 3 * 4, 100);
        BITMAPINFOHEADER header;
        header.biWidth = 4;
        header.biHeight = 3;
        header.biBitCount = 32;
        TWndDialog::SetOpaqueRect(header, pixels.data(), c.firstRow, c.endRow, c.firstColumn, c.endColumn, 255);
        int opaque = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i + 3] == 255) {
                ++opaque;
                EXPECT_EQ(pixels[i], BYTE(100 * 255 >> 8));
            }
        EXPECT_EQ(opaque, c.opaque) << c.firstRow << " " << c.endRow << " " << c.firstColumn << " " << c.endColumn;
    }
    // Rows count from the top of the picture.
    std::vector<BYTE> pixels(4 * 3 * 4, 0);
    BITMAPINFOHEADER header;
    header.biWidth = 4;
    header.biHeight = 3;
    header.biBitCount = 32;
    TWndDialog::SetOpaqueRect(header, pixels.data(), 0, 1, 0, 1, 255);
    EXPECT_EQ(pixels[3], 255);
    TWndDialog::SetOpaqueRect(header, nullptr, 0, 3, 0, 4, 255);  // no pixels: nothing
}

TEST_F(WndDialogTest, DialogWhoseWindowGoesWhileModalReturnsCancelAndIsFreedOnce)
{
    auto* dialog = new TWndDialog;
    dialog->SetBounds(10, 10, 50, 50);
    const std::weak_ptr<const bool> life = dialog->Liveness();
    ASSERT_TRUE(PostMessageW(dialog->GetHandle(), WM_CLOSE, 0, 0));
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_FALSE(IsAlive(life)) << "the dialog freed itself with its window";
    // A dialog still there after its loop is freed by its creator, once.
    auto* kept = new TWndDialog;
    const std::weak_ptr<const bool> keptLife = kept->Liveness();
    kept->GetHandle();
    kept->ModalResult = 0;
    kept->StartTimer(1, 0, [kept](int) { kept->SetModalResult(1); });
    EXPECT_EQ(kept->ShowModal(), 1);
    ASSERT_TRUE(IsAlive(keptLife));
    delete kept;
    EXPECT_FALSE(IsAlive(keptLife));
}

TEST_F(WndDialogTest, DraggingAnEmptyPartMovesTheDialog)
{
    TWndDialog dialog;
    Frame(dialog);
    dialog.Show(true);
    TestMouseAt(dialog.Handle, WM_LBUTTONDOWN, 50, 40);
    TestMouseAt(dialog.Handle, WM_MOUSEMOVE, 60, 45);
    TestMouseAt(dialog.Handle, WM_LBUTTONUP, 60, 45);
    EXPECT_EQ(dialog.Left, 210);
    EXPECT_EQ(dialog.Top, 105);
}

// Keeps the keys that reach it.
class TKeyOwner : public TWndBase {
public:
    void CreateParams(DWORD& style, DWORD&) override { style = WS_POPUP; }
    void KeyDown(UINT& key) override { Keys.push_back(key); }
    std::vector<UINT> Keys;
};

TEST_F(WndDialogTest, KeysDoNotReachAnOwnerThatAModalLoopDisabled)
{
    TKeyOwner owner;
    owner.SetBounds(0, 0, 300, 200);
    owner.Show(true);
    auto* dialog = new TWndDialog;
    dialog->SetBounds(10, 10, 50, 50);
    dialog->SetOwner(&owner);
    dialog->StartTimer(1, 0, [dialog](int) {
        dialog->StopTimer();
        SetFocus(dialog->Handle);
        TestKey('A', true);
        dialog->SetModalResult(1);
    });
    EXPECT_EQ(dialog->ShowModal(), 1);
    EXPECT_TRUE(owner.Keys.empty());
    // Without the loop the key goes on to the owner as before.
    SetFocus(dialog->Handle);
    TestKey('B', true);
    EXPECT_EQ(owner.Keys, std::vector<UINT>{UINT('B')});
    delete dialog;
}

}  // namespace
