#pragma once
// What the program and its web engine helper ("LibroWeb") say to each other over their socket:
// each message is its length, then a kind byte and the kind's fields in a QDataStream.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <optional>
#include <tuple>
#include <utility>

// The scheme on which the engine loads internal addresses (Qt WebEngine lets no handler take
// "http" itself). A constant, not an object: it is read from other files' static set-up.
inline constexpr char kWebScheme[] = "kovlibro";
// The helper program's file, beside the program that starts it.
inline constexpr char kWebHelperName[] = "LibroWeb";
// The descriptor on which the helper finds its end of the socket.
inline constexpr int kWebHelperSocket = 3;

// How a web view's page may behave; fixed when the view is made.
struct TWebViewOptions {
    // Media play as the page starts them, with no click first.
    bool PlayWithoutGesture = false;
    bool ContextMenu = true;
    // The page may call its host: a web channel object "host" whose Post(name, args) arrives as
    // the view's host call. The helper gives the page the channel's client script.
    bool HostCalls = false;
    bool operator==(const TWebViewOptions&) const = default;
};

inline QDataStream& operator<<(QDataStream& out, const TWebViewOptions& options)
{
    return out << options.PlayWithoutGesture << options.ContextMenu << options.HostCalls;
}

inline QDataStream& operator>>(QDataStream& in, TWebViewOptions& options)
{
    return in >> options.PlayWithoutGesture >> options.ContextMenu >> options.HostCalls;
}

enum class TWebWire : quint8 {
    // program → helper
    Settings,  // bool blockPopups, bool lockDownLocalContent
    Base,      // QString internal host
    Open,      // quint32 view, TWebViewOptions
    Close,     // quint32 view
    Keep,      // quint32 view: its page goes to the next view that writes the same page
    Resize,    // quint32 view, QSize
    Visible,   // quint32 view, bool
    Load,      // quint32 view, QUrl
    Html,      // quint32 view, QString html, QUrl base
    Script,    // quint32 view, quint32 call (0: no answer wanted), QString script
    Mouse,     // quint32 view, int type, QPointF, int button, int buttons, int modifiers
    Wheel,     // quint32 view, QPointF, QPoint pixelDelta, QPoint angleDelta, int buttons, int modifiers
    Key,       // quint32 view, int type, int key, int modifiers, QString text, bool autoRepeat,
               // quint32 scanCode, quint32 virtualKey, quint32 nativeModifiers
    Focus,     // quint32 view, bool in
    Reply,     // quint32 request, bool ok, QByteArray mimeType, QByteArray content
    // helper → program
    Frame,         // quint32 view, QSize whole, QRect part, QByteArray pixels (ARGB32 premultiplied, packed rows)
    Loaded,        // quint32 view, bool ok
    UrlChanged,    // quint32 view, QUrl
    Title,         // quint32 view, QString
    ScriptResult,  // quint32 call, QString
    HostCall,      // quint32 view, QString name, QStringList args
    Cursor,        // quint32 view, int shape
    Request,       // quint32 request, QString url
};

// The helper stays this long after the last view went: the next view within it (a page turn
// from one web page to the next, the next film a pupil opens from the dictionary) finds the
// engine started, which on a busy machine takes seconds. A page the program let it keep
// (TWebWire::Keep) waits as long for the next view that writes the same page with the same
// options, which takes it over as it is, loaded: a viewer's page that starts a player of
// megabytes starts it once.
inline constexpr int kWebHelperLingerMs = 30000;

// At most this many of the pages' requests for content are asked of the program and not yet
// answered; the rest wait their turn in the helper, in the order the pages asked, and go as
// answers come: a page that asks for thousands of files at once has the program serve a few of
// them at a time, never all of them at once.
inline constexpr size_t kWebRequestsAtOnce = 16;

// The version of the stream both ends write; they are always built together.
inline constexpr QDataStream::Version kWireVersion = QDataStream::Qt_6_4;
// No message is longer: a length past it means the other end is not speaking this protocol.
inline constexpr quint32 kWireMessageLimit = 1u << 30;

inline void SetWireLength(QByteArray& message, quint32 length)
{
    for (int i = 0; i < 4; ++i)
        message[i] = char(length >> (24 - 8 * i));
}

template <class... TField>
QByteArray WireMessage(TWebWire kind, const TField&... fields)
{
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(kWireVersion);
        out << quint32(0) << quint8(kind);  // the length, written once the fields are
        (out << ... << fields);
    }
    SetWireLength(message, quint32(message.size() - 4));
    return message;
}

// A message of the fields and, as its last field, content of the given size (a file a page asked
// for, megabytes long) that is not in it: the content's bytes follow it, as they are (none when
// the size is 0).
template <class... TField>
QByteArray WireHead(qint64 contentSize, TWebWire kind, const TField&... fields)
{
    if (contentSize <= 0)
        return WireMessage(kind, fields..., QByteArray());
    // A byte array goes on the stream as its length, then its bytes.
    QByteArray head = WireMessage(kind, fields..., quint32(contentSize));
    SetWireLength(head, quint32(head.size() - 4 + contentSize));
    return head;
}

// One message read: its kind, and a stream over its fields (ReadFields).
class TWireMessage {
public:
    explicit TWireMessage(QByteArray body);
    TWireMessage(const TWireMessage&) = delete;
    TWireMessage& operator=(const TWireMessage&) = delete;
    TWebWire Kind() const { return kind_; }
    QDataStream& Fields() { return in_; }
    // False once a field could not be read whole.
    bool Ok() const { return in_.status() == QDataStream::Ok; }

private:
    QByteArray body_;
    QDataStream in_;
    TWebWire kind_{};
};

// Gathers what arrives from a device into whole messages.
class TWireReader {
public:
    // Takes what the device has.
    void Gather(QIODevice& device);
    // The next whole message's body, if one has arrived.
    std::optional<QByteArray> Next();
    // The other end sent a length past the limit: nothing it sends can be read any more.
    bool Broken() const { return broken_; }

private:
    QByteArray buffer_;
    qsizetype offset_ = 0;
    bool broken_ = false;
};

// Reads the message's next fields and hands them to use, only if all of them were there whole.
template <class... TField, class F>
void ReadFields(TWireMessage& message, F&& use)
{
    std::tuple<TField...> fields;
    std::apply([&](TField&... field) { (message.Fields() >> ... >> field); }, fields);
    if (message.Ok())
        std::apply(std::forward<F>(use), std::move(fields));
}
