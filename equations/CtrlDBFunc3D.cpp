/*
 * Plots a wire mesh, either of z = f(x, y) when Type is 0 or of a parametric surface when Type is
 * 1. Published properties mark the stages their change affects, and Paint runs the marked stages
 * (nodes first, then the rest in the stage enumeration's order) before drawing. A failing stage
 * stops every later one and leaves its message shown instead of the mesh. Animate turns the mesh
 * about the axis chosen by Rotate, needing only the projection to rerun.
 */
#include "equations/CtrlDBFunc3D.h"

#include "controls/base/ControlClass.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPath.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "windows/ProgramFonts.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using enum TPropertyText;
using E = TCtrlDBFunc3D;

constexpr double kPi = 3.141592653589793;
constexpr double kCoefRed = 0.81649658;
constexpr double kTurnPerTick = 0.02617993877991494;  // 1.5 degrees

// A published text key; the setter decides which stages it marks.
void TextKey(TPropertyList<E>& p, const char* name, QString E::*key, void (*set)(E&, QString&, const QString&))
{
    // The setter passes the member itself, so one shared setter can tell by its address which key
    // changed.
    p.Prop(
        name, "string", [key](E& o) { return o.*key; },
        [key, set](E& o, const TScriptValue& v) { set(o, o.*key, v.ToString()); }, Stored);
}

void NodesKey(TPropertyList<E>& p, const char* name, int E::*key)
{
    // SetNodes gets the member and the new count, so one setter serves all four counts.
    p.Prop(
        name, "Integer", [key](E& o) { return o.*key; },
        [key](E& o, const TScriptValue& v) { o.SetNodes(o.*key, int(v.ToInteger())); }, Stored);
}

TControlClass Describe()
{
    TControlClass cls = DescribeControl<TCtrlDBFunc3D, TCtrlDBField>("TCtrlDBFunc3D", "TCtrlDBField", {etFunc3D});
    TPropertyList<E> p(cls);
    const auto formula = [](E& o, QString& key, const QString& v) {
        // The key is found by address, and FuncZ is the fallback for any other.
        if (&key == &o.Func2V)
            o.SetFunc2V(v);
        else if (&key == &o.FuncX)
            o.SetFuncX(v);
        else if (&key == &o.FuncY)
            o.SetFuncY(v);
        else
            o.SetFuncZ(v);
    };
    const auto interval = [](E& o, QString& key, const QString& v) { o.SetInterval(key, v); };
    const auto origin = [](E& o, QString& key, const QString& v) { o.SetOrigin(key, v); };
    const auto scale = [](E& o, QString& key, const QString& v) { o.SetScale(key, v); };
    const auto angle = [](E& o, QString& key, const QString& v) { o.SetAngle(key, v); };
    p.Field("Type", "Integer", &E::Type, &E::SetType, Stored);
    TextKey(p, "Func2V", &E::Func2V, formula);
    TextKey(p, "FuncX", &E::FuncX, formula);
    TextKey(p, "FuncY", &E::FuncY, formula);
    TextKey(p, "FuncZ", &E::FuncZ, formula);
    TextKey(p, "IntvX1", &E::IntvX1, interval);
    TextKey(p, "IntvX2", &E::IntvX2, interval);
    TextKey(p, "IntvY1", &E::IntvY1, interval);
    TextKey(p, "IntvY2", &E::IntvY2, interval);
    TextKey(p, "IntvA1", &E::IntvA1, interval);
    TextKey(p, "IntvA2", &E::IntvA2, interval);
    TextKey(p, "IntvB1", &E::IntvB1, interval);
    TextKey(p, "IntvB2", &E::IntvB2, interval);
    TextKey(p, "OrigX", &E::OrigX, origin);
    TextKey(p, "OrigY", &E::OrigY, origin);
    TextKey(p, "OrigZ", &E::OrigZ, origin);
    TextKey(p, "ScaleX", &E::ScaleX, scale);
    TextKey(p, "ScaleY", &E::ScaleY, scale);
    TextKey(p, "ScaleZ", &E::ScaleZ, scale);
    TextKey(p, "AngleX", &E::AngleX, angle);
    TextKey(p, "AngleY", &E::AngleY, angle);
    TextKey(p, "AngleZ", &E::AngleZ, angle);
    NodesKey(p, "NodesX", &E::NodesX);
    NodesKey(p, "NodesY", &E::NodesY);
    NodesKey(p, "NodesA", &E::NodesA);
    NodesKey(p, "NodesB", &E::NodesB);
    p.Field("Rotate", "Integer", &E::Rotate, &E::SetRotate, Stored);
    p.Field("Perspective", "Integer", &E::Perspective, &E::SetPerspective, Stored);
    p.Field("CoefRed", "Boolean", &E::CoefRed, &E::SetCoefRed, Stored);
    p.Field("LineColor", "TColor", &E::LineColor, &E::SetLineColor, Stored);
    p.Field("LineWidth", "Integer", &E::LineWidth, &E::SetLineWidth, Stored);
    p.Field("AntiAlias", "Boolean", &E::AntiAlias, &E::SetAntiAlias, Stored);
    // ClipRect and Pause are written straight into their fields with no setter, so they mark no
    // stage. Pause is not stored, and ErrorMessage can only be read.
    p.Direct("ClipRect", "Boolean", &E::ClipRect, Stored);
    p.ReadOnly("ErrorMessage", "string", [](E& o) { return o.ErrorMessage(); });
    p.Direct("Pause", "Boolean", &E::Pause);
    return cls;
}

// A projected coordinate as a whole pixel, cut toward zero; values no screen holds are kept to
// a range an int can carry.
int WholePixel(double v)
{
    constexpr double kLimit = 1 << 30;
    if (std::isnan(v))
        return 0;
    // The value is cut toward zero. For example, -3.7 gives -3, 1e12 gives 2^30, infinities stop
    // at ±2^30, and NaN gives 0.
    return int(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

bool Finite(const TCtrlDBFunc3D::TPoint3D& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

}  // namespace

const TControlClass TCtrlDBFunc3D::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBFunc3D::Descriptor);

TCtrlDBFunc3D::TPoint2D AxisVector(double degrees, double length)
{
    // The degrees become radians. For example, 120 degrees with length 1 gives (0.5, 0.866).
    const double t = degrees * kPi * (1.0 / 180);
    return {-std::cos(t) * length, std::sin(t) * length};
}

bool OrderInterval(double& low, double& high)
{
    // Bounds closer than 0.0001 are refused, since the mesh step would collapse. Reversed bounds
    // are swapped, so 5 and 1 become 1 and 5.
    if (std::fabs(high - low) <= 0.0001)
        return false;
    if (low > high)
        std::swap(low, high);
    return true;
}

TCtrlDBFunc3D::TPoint3D RotatePoint(TCtrlDBFunc3D::TPoint3D p, int rotate, double c, double s)
{
    // Rotate 1, 2 and 3 keep the X, Y and Z coordinate respectively and mix the other two by the
    // cosine and sine. Any other value leaves the point as it is.
    switch (rotate) {
    case 1: return {p.X, p.Y * c + p.Z * s, p.Y * s - p.Z * c};
    case 2: return {p.X * c + p.Z * s, p.Y, p.X * s - p.Z * c};
    case 3: return {p.X * c + p.Y * s, p.X * s - p.Y * c, p.Z};
    default: return p;
    }
}

TCtrlDBFunc3D::TCtrlDBFunc3D()
    : TCtrlDBField(etFunc3D), single_(std::make_unique<TExprEvaluate>()), mesh_(std::make_unique<TExprEvaluate>())
{
}

TCtrlDBFunc3D::~TCtrlDBFunc3D() = default;

void TCtrlDBFunc3D::ReadElement(const TElementRow& row)
{
    TCtrlDBField::ReadElement(row);
    ReadContent(row);
}

void TCtrlDBFunc3D::SetType(int value) { Change(Type, value, kAllMarks); }

bool TCtrlDBFunc3D::Animate(std::uint32_t)
{
    if (Rotate != 0) {
        // Each tick with rotation turns the mesh by one step and needs only the projection and a
        // repaint. The return value tells whether anything is pending.
        theta_ += kTurnPerTick;
        marks_ |= (1u << stProjection) | kRepaintMark;
    }
    return marks_ != 0;
}

// ---- stages ----

// An error stays shown until the nodes change; what was marked but did not run meanwhile is
// kept for that moment, so the picture then shows every change made since.
void TCtrlDBFunc3D::RunStages()
{
    // The nodes stage runs whatever error_ holds, and its result alone clears or sets the error.
    if (marks_ & (1u << stNodes))
        error_ = !RunStage(stNodes);
    // The loop stops running stages at the first failure, leaving the later marked stages undone.
    for (int s = stFormulas; s < kStageCount; ++s)
        if (!error_ && (marks_ & (1u << s)))
            error_ = !RunStage(TStage(s));
    // The failed stage keeps its mark, since RunStage clears a mark only on success, so it is
    // deferred with the rest. The repaint mark is never deferred.
    if (error_)
        deferred_ |= marks_ & ~kRepaintMark;
    marks_ = 0;
}

bool TCtrlDBFunc3D::RunStage(TStage stage)
{
    // Every attempt is counted, whether or not it succeeds.
    ++stageRuns_[stage];
    const bool done = RunStageWork(stage);
    if (done)
        marks_ &= ~(1u << stage);
    return done;
}

bool TCtrlDBFunc3D::RunStageWork(TStage stage)
{
    switch (stage) {
    case stNodes: return StageNodes();
    case stFormulas: return StageFormulas();
    case stIntervals: return StageIntervals();
    case stOrigin: return StageOrigin();
    case stScale: return StageScale();
    case stAngles: return StageAngles();
    case stAxes: return StageAxes();
    case stMesh: return StageMesh();
    case stProjection: return StageProjection();
    // kStageCount is not a stage and counts as a failure.
    case kStageCount: break;
    }
    return false;
}

bool TCtrlDBFunc3D::Fail(const char* message)
{
    // Returning false lets callers write work() || Fail(message).
    errorMessage_ = QString::fromUtf8(message);
    return false;
}

bool TCtrlDBFunc3D::StageNodes()
{
    nodes_.clear();
    projected_.clear();
    line_.clear();
    nx_ = ny_ = 0;
    errorMessage_.clear();
    // The intervals and every deferred stage are marked here, and RunStages' loop runs them in the
    // same pass.
    marks_ |= Marks(stIntervals) | deferred_;
    deferred_ = 0;
    int nx = 0, ny = 0;
    if (Type == 0) {
        nx = NodesX;
        ny = NodesY;
    } else if (Type == 1) {
        nx = NodesA;
        ny = NodesB;
    } else {
        // With no kind of plot there are no nodes, so PaintMesh draws nothing.
        return true;  // no kind of plot: no picture
    }
    // At least two nodes are needed each way, since the step divides by the count minus one.
    if (nx <= 1 || ny <= 1)
        return Fail("El número de nodos es incorrecto.");
    // Larger counts are cut to kMaxNodes.
    nx_ = std::min(nx, kMaxNodes);
    ny_ = std::min(ny, kMaxNodes);
    nodes_.resize(size_t(nx_) * size_t(ny_));
    projected_.resize(nodes_.size());
    // line_ holds one row or one column while drawing, so it is sized to the longer of the two.
    line_.resize(size_t(std::max(nx_, ny_)));
    return true;
}

bool TCtrlDBFunc3D::StageFormulas()
{
    if (Type == 0)
        return mesh_->CompileSurface(Func2V) || Fail("Error en la función de 2 variables");
    if (Type == 1)
        return mesh_->CompileParametric(FuncX, FuncY, FuncZ) || Fail("Error en las ecuaciones paramétricas");
    return true;
}

// Formulas come from a book: one that fails while it runs fails its stage like one that does
// not compile, and so does a value that is not a finite number.
bool TCtrlDBFunc3D::EvaluateEach(std::initializer_list<const QString*> formulas, double* out)
{
    try {
        for (const QString* formula : formulas) {
            // Values are written in order, so those before a failing formula keep their results.
            if (!single_->Evaluate(*formula, *out) || !std::isfinite(*out))
                return false;
            ++out;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TCtrlDBFunc3D::StageIntervals()
{
    if (Type != 0 && Type != 1)
        return true;
    double v[4] = {0, 0, 0, 0};
    const bool evaluated = Type == 0 ? EvaluateEach({&IntvX1, &IntvX2, &IntvY1, &IntvY2}, v)
                                     : EvaluateEach({&IntvA1, &IntvA2, &IntvB1, &IntvB2}, v);
    lowA_ = v[0];
    highA_ = v[1];
    lowB_ = v[2];
    highB_ = v[3];
    // The bounds are stored even when evaluation fails. The message then replaces the mesh.
    if (!evaluated || !OrderInterval(lowA_, highA_) || !OrderInterval(lowB_, highB_))
        return Fail("Error en los intervalos");
    // For example, 11 nodes from -1 to 1 give a step of 0.2.
    stepA_ = (highA_ - lowA_) / (nx_ - 1);
    stepB_ = (highB_ - lowB_) / (ny_ - 1);
    return true;
}

bool TCtrlDBFunc3D::StageOrigin()
{
    return EvaluateEach({&OrigX, &OrigY, &OrigZ}, origin_) || Fail("Error en las coordenadas del Origen");
}

bool TCtrlDBFunc3D::StageScale()
{
    if (!EvaluateEach({&ScaleX, &ScaleY, &ScaleZ}, scale_))
        return Fail("Error en la Escala");
    // For example, a scale of 2 becomes 10.
    for (double& s : scale_)
        s *= 5;
    return true;
}

bool TCtrlDBFunc3D::StageAngles()
{
    if (!EvaluateEach({&AngleX, &AngleY, &AngleZ}, angles_))
        return Fail("Error en el Ángulo de giro");
    // The angles are given in degrees and kept in radians.
    for (double& a : angles_)
        a = a * kPi * (1.0 / 180);
    return true;
}

bool TCtrlDBFunc3D::StageAxes()
{
    if (Perspective != 0) {
        // With perspective on, only the Z factor is set, and the axis vectors keep their previous
        // values.
        zFactor_ = 1.0;
        return true;
    }
    // With CoefRed set, the axes and the Z factor are shortened by kCoefRed.
    const double k = CoefRed ? kCoefRed : 1.0;
    const TPoint2D a = AxisVector(120, k), b = AxisVector(120, k);
    axisA1_ = a.X;
    axisA2_ = a.Y;
    axisB1_ = b.X;
    axisB2_ = b.Y;
    zFactor_ = k;
    return true;
}

bool TCtrlDBFunc3D::StageMesh()
{
    // The rotation restarts from zero for each new mesh.
    theta_ = 0;
    if (Type != 0 && Type != 1)
        return true;
    mesh_->StartMesh();
    try {
        TPoint3D* node = nodes_.data();
        double v = lowB_;
        // Row i has v = lowB + i·stepB and column j has u = lowA + j·stepA, built up by repeated
        // addition.
        for (int i = 0; i < ny_; ++i, v += stepB_) {
            double u = lowA_;
            for (int j = 0; j < nx_; ++j, u += stepA_, ++node) {
                TPoint3D p{u, v, 0};
                if (Type == 0)
                    p.Z = mesh_->CalcSurface(u, v);
                else
                    mesh_->CalcParametric(u, v, p.X, p.Y, p.Z);
                *node = {p.X * scale_[0] + origin_[0], p.Y * scale_[1] + origin_[1], p.Z * scale_[2] + origin_[2]};
                // A single non-finite node fails the whole stage.
                if (!Finite(*node))
                    return Fail("Error durante los cálculos");
            }
        }
    } catch (const std::exception&) {
        return Fail("Error durante los cálculos");
    }
    return true;
}

qint64 TCtrlDBFunc3D::MeshStepsLeft() const { return mesh_->MeshStepsLeft(); }

bool TCtrlDBFunc3D::StageProjection()
{
    const double c = std::cos(theta_), s = std::sin(theta_);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const TPoint3D p = RotatePoint(nodes_[i], Rotate, c, s);
        // X and Y combine through the two axis vectors, and Z is subtracted from the height scaled
        // by the Z factor.
        projected_[i] = {p.X * axisA2_ - p.Y * axisB2_, p.X * axisA1_ + p.Y * axisB1_ - p.Z * zFactor_};
    }
    return true;
}

// ---- painting ----

void TCtrlDBFunc3D::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    // Pending stages run at paint time, so property changes take effect at the next paint.
    RunStages();
    if (error_)
        PaintError(graphics, offsetX, offsetY);
    else
        PaintMesh(graphics, offsetX, offsetY);
}

void TCtrlDBFunc3D::PaintError(Gdiplus::Graphics* graphics, int offsetX, int offsetY)
{
    const Gdiplus::SolidBrush brush(Gdiplus::Color(ColorToGdiColor(LineColor, 255)));
    // The text box is the control's rectangle inset by 4 pixels on each side.
    const Gdiplus::RectF box(float(Left - offsetX + 4), float(Top - offsetY + 4), float(Width - 8), float(Height - 8));
    // The program's bold interface font can be null.
    if (const Gdiplus::Font* font = ProgramFonts.InterfaceFontBold.get()) {
        Gdiplus::DrawString(graphics, errorMessage_, font, box, nullptr, &brush);
        return;
    }
    // Before the program's fonts are installed: the same size and weight in the plain face.
    const Gdiplus::Font font(QStringLiteral("Arial"), 13, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::DrawString(graphics, errorMessage_, &font, box, nullptr, &brush);
}

void TCtrlDBFunc3D::PaintMesh(Gdiplus::Graphics* graphics, int offsetX, int offsetY)
{
    if (nodes_.empty())
        return;
    // This is the control's centre in the target's coordinates, and the mesh is drawn around it.
    const int cx = Left - offsetX + Width / 2, cy = Top - offsetY + Height / 2;
    const Gdiplus::Pen pen(Gdiplus::Color(ColorToGdiColor(LineColor, 255)), Gdiplus::REAL(LineWidth));
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    if (AntiAlias)
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    // The clip is set inside a saved state so that Restore removes it again.
    Gdiplus::GraphicsState state = 0;
    if (ClipRect) {
        state = graphics->Save();
        graphics->IntersectClip(Gdiplus::Rect(Left - offsetX, Top - offsetY, Width, Height));
    }
    const auto screen = [&](int i, int j) {
        // Nodes are stored row by row: node (i, j) sits at i·nx + j.
        const TPoint2D& p = projected_[size_t(i) * size_t(nx_) + size_t(j)];
        // Screen y grows downward, so the projected height is subtracted.
        return Gdiplus::Point(WholePixel(cx + p.X), WholePixel(cy - p.Y));
    };
    // Every row is drawn as a polyline, then every column, which makes the grid.
    for (int i = 0; i < ny_; ++i) {
        for (int j = 0; j < nx_; ++j)
            line_[size_t(j)] = screen(i, j);
        Gdiplus::DrawLines(graphics, &pen, line_.data(), nx_);
    }
    for (int j = 0; j < nx_; ++j) {
        for (int i = 0; i < ny_; ++i)
            line_[size_t(i)] = screen(i, j);
        Gdiplus::DrawLines(graphics, &pen, line_.data(), ny_);
    }
    if (ClipRect)
        graphics->Restore(state);
    if (AntiAlias)
        graphics->SetSmoothingMode(smoothing);
}
