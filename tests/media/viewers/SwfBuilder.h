#pragma once
// Small Flash movies assembled byte by byte for the tests: an uncompressed SWF with a stage
// size, a background colour, an optional rectangle filling the stage, and AVM1 action code in
// its first frame or an ActionScript 3 script.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <vector>

namespace kovtest {

// Bits written from the most significant one, as SWF's bit fields are.
class SwfBits {
public:
    void Put(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            current_ = std::uint8_t(current_ << 1 | ((value >> i) & 1));
            if (++used_ == 8)
                Flush();
        }
    }
    void PutSigned(std::int32_t value, int count) { Put(std::uint32_t(value) & ((1u << count) - 1), count); }
    QByteArray Take()
    {
        if (used_)
            Put(0, 8 - used_);
        return std::move(bytes_);
    }

private:
    void Flush()
    {
        bytes_.append(char(current_));
        current_ = 0;
        used_ = 0;
    }
    QByteArray bytes_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

inline void PutU16(QByteArray& out, unsigned value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

inline void PutU32(QByteArray& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline QByteArray SwfRect(int width, int height)
{
    SwfBits bits;
    bits.Put(16, 5);
    for (int v : {0, width * 20, 0, height * 20})
        bits.PutSigned(v, 16);
    return bits.Take();
}

inline QByteArray SwfTag(int code, const QByteArray& body)
{
    QByteArray out;
    PutU16(out, unsigned(code << 6 | 0x3F));
    PutU32(out, std::uint32_t(body.size()));
    return out + body;
}

// AVM1 action code.
class Avm1 {
public:
    Avm1& PushString(const QString& text)
    {
        QByteArray body;
        body.append(char(0)).append(text.toUtf8()).append(char(0));
        return Action(0x96, body);
    }
    Avm1& PushInt(std::int32_t value)
    {
        QByteArray body;
        body.append(char(7));
        PutU32(body, std::uint32_t(value));
        return Action(0x96, body);
    }
    Avm1& PushDouble(double value)
    {
        // The double's two 32-bit halves in SWF order: high word first, each little-endian.
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        QByteArray body;
        body.append(char(6));
        PutU32(body, std::uint32_t(bits >> 32));
        PutU32(body, std::uint32_t(bits));
        return Action(0x96, body);
    }
    Avm1& PushNull() { return Action(0x96, QByteArray(1, char(2))); }
    // fscommand(command, args) as the Flash authoring tools compile it.
    Avm1& FSCommand(const QString& command, const QString& args)
    {
        return GetUrl(QStringLiteral("FSCommand:") + command, args);
    }
    // getURL(url, target): a page to show, or a movie to load into a level ("_level1").
    Avm1& GetUrl(const QString& url, const QString& target)
    {
        QByteArray body = url.toUtf8();
        body.append(char(0)).append(target.toUtf8()).append(char(0));
        return Action(0x83, body);
    }
    // flash.external.ExternalInterface, its member ready to be called.
    Avm1& ExternalInterface()
    {
        PushString(QStringLiteral("flash")).Op(0x1C);
        PushString(QStringLiteral("external")).Op(0x4E);
        return PushString(QStringLiteral("ExternalInterface")).Op(0x4E);
    }
    // ExternalInterface.call(name, texts...), its answer dropped.
    Avm1& ExternalCall(const QString& name, std::initializer_list<QString> texts)
    {
        for (auto it = std::rbegin(texts); it != std::rend(texts); ++it)
            PushString(*it);
        PushString(name).PushInt(int(texts.size()) + 1);
        ExternalInterface().PushString(QStringLiteral("call"));
        return Op(0x52).Op(0x17);
    }
    // ExternalInterface.addCallback(name, null, function () { return value; }).
    Avm1& ExposeNumber(const QString& name, double value)
    {
        Avm1 body;
        body.PushDouble(value).Op(0x3E);
        QByteArray define;
        define.append(char(0));  // anonymous: the function is pushed
        PutU16(define, 0);
        PutU16(define, unsigned(body.code_.size()));
        Action(0x9B, define);
        code_ += body.code_;
        PushNull().PushString(name).PushInt(3);
        ExternalInterface().PushString(QStringLiteral("addCallback"));
        return Op(0x52).Op(0x17);
    }
    Avm1& Op(int code)
    {
        code_.append(char(code));
        return *this;
    }
    QByteArray Code() const { return code_ + QByteArray(1, char(0)); }

private:
    Avm1& Action(int code, const QByteArray& body)
    {
        code_.append(char(code));
        PutU16(code_, unsigned(body.size()));
        code_ += body;
        return *this;
    }
    QByteArray code_;
};

// An ActionScript 3 script (an ABC file of one script whose initialiser is the code built
// here), run as the movie loads.
class Avm2 {
public:
    // flash.system.fscommand(command, args).
    Avm2& FSCommand(const QString& command, const QString& args)
    {
        const int function = QName(QStringLiteral("flash.system"), QStringLiteral("fscommand"));
        Op(0x5D).U30(function).PushString(command).PushString(args);
        return Op(0x4F).U30(function).U30(2);
    }
    // ExternalInterface.call(name, texts...), its answer dropped.
    Avm2& ExternalCall(const QString& name, std::initializer_list<QString> texts)
    {
        ExternalInterface().PushString(name);
        for (const QString& text : texts)
            PushString(text);
        return Op(0x4F).U30(QName(QString(), QStringLiteral("call"))).U30(int(texts.size()) + 1);
    }
    // ExternalInterface.addCallback(name, function () { return value; }).
    Avm2& ExposeNumber(const QString& name, double value)
    {
        doubles_.push_back(value);
        QByteArray body;
        body.append(char(0x2F)).append(U30Bytes(int(doubles_.size())));  // pushdouble
        body.append(char(0x48));                                         // returnvalue
        functions_.push_back(body);
        ExternalInterface().PushString(name);
        Op(0x40).U30(int(functions_.size()));  // newfunction
        return Op(0x4F).U30(QName(QString(), QStringLiteral("addCallback"))).U30(2);
    }
    QByteArray Abc()
    {
        QByteArray out;
        PutU16(out, 16);
        PutU16(out, 46);
        out += U30Bytes(0) + U30Bytes(0);  // no integers
        out += U30Bytes(int(doubles_.size()) + 1);
        for (double value : doubles_) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            PutU32(out, std::uint32_t(bits));
            PutU32(out, std::uint32_t(bits >> 32));
        }
        out += U30Bytes(int(strings_.size()) + 1);
        for (const QString& text : strings_)
            out += U30Bytes(int(text.toUtf8().size())) + text.toUtf8();
        out += U30Bytes(int(namespaces_.size()) + 1);
        for (int name : namespaces_)
            out += QByteArray(1, char(0x16)) + U30Bytes(name);  // package namespaces
        out += U30Bytes(0);                                     // no namespace sets
        out += U30Bytes(int(multinames_.size()) + 1);
        for (const auto& [ns, name] : multinames_)
            out += QByteArray(1, char(0x07)) + U30Bytes(ns) + U30Bytes(name);
        // Methods: the script's initialiser, then the functions, none with parameters.
        const int methods = int(functions_.size()) + 1;
        out += U30Bytes(methods);
        for (int i = 0; i < methods; ++i)
            out += U30Bytes(0) + U30Bytes(0) + U30Bytes(0) + QByteArray(1, char(0));
        out += U30Bytes(0) + U30Bytes(0);                // no metadata, no classes
        out += U30Bytes(1) + U30Bytes(0) + U30Bytes(0);  // one script, no traits
        out += U30Bytes(methods);
        QByteArray main = QByteArray("\xD0\x30", 2) + code_ + QByteArray(1, char(0x47));  // scope; code; returnvoid
        out += MethodBody(0, main, 1);
        for (int i = 0; i < int(functions_.size()); ++i)
            out += MethodBody(i + 1, functions_[size_t(i)], 0);
        return out;
    }

private:
    static QByteArray U30Bytes(int value)
    {
        QByteArray out;
        auto rest = std::uint32_t(value);
        do {
            const auto byte = std::uint8_t(rest & 0x7F);
            rest >>= 7;
            out.append(char(rest ? byte | 0x80 : byte));
        } while (rest);
        return out;
    }
    static QByteArray MethodBody(int method, const QByteArray& code, int scopes)
    {
        QByteArray out = U30Bytes(method) + U30Bytes(8) + U30Bytes(1) + U30Bytes(0) + U30Bytes(scopes);
        return out + U30Bytes(int(code.size())) + code + U30Bytes(0) + U30Bytes(0);
    }
    Avm2& Op(int code)
    {
        code_.append(char(code));
        return *this;
    }
    Avm2& U30(int value)
    {
        code_ += U30Bytes(value);
        return *this;
    }
    Avm2& PushString(const QString& text) { return Op(0x2C).U30(String(text)); }
    Avm2& ExternalInterface()
    {
        return Op(0x60).U30(QName(QStringLiteral("flash.external"), QStringLiteral("ExternalInterface")));  // getlex
    }
    int String(const QString& text)
    {
        const qsizetype at = strings_.indexOf(text);
        if (at >= 0)
            return int(at) + 1;
        strings_ << text;
        return int(strings_.size());
    }
    int QName(const QString& package, const QString& name)
    {
        const int ns = String(package);
        auto at = std::find(namespaces_.begin(), namespaces_.end(), ns);
        if (at == namespaces_.end())
            at = namespaces_.insert(namespaces_.end(), ns);
        const std::pair<int, int> multiname{int(at - namespaces_.begin()) + 1, String(name)};
        auto found = std::find(multinames_.begin(), multinames_.end(), multiname);
        if (found == multinames_.end())
            found = multinames_.insert(multinames_.end(), multiname);
        return int(found - multinames_.begin()) + 1;
    }
    QByteArray code_;
    QStringList strings_;
    std::vector<int> namespaces_;
    std::vector<std::pair<int, int>> multinames_;
    std::vector<double> doubles_;
    std::vector<QByteArray> functions_;
};

struct SwfMovie {
    int Width = 200, Height = 100;
    std::uint32_t Background = 0x0000FF;  // 0xRRGGBB
    // A rectangle of this colour over the whole stage; none when negative.
    std::int64_t Fill = -1;
    Avm1 Actions;
    // With a script, an ActionScript 3 movie (version 10) that runs it instead of the actions.
    std::optional<Avm2> Script;

    QByteArray Bytes() const
    {
        QByteArray tags;
        if (Script) {
            QByteArray attributes;
            PutU32(attributes, 0x08);  // ActionScript 3
            tags += SwfTag(69, attributes);
        }
        QByteArray colour;
        colour.append(char(Background >> 16)).append(char(Background >> 8)).append(char(Background));
        tags += SwfTag(9, colour);
        if (Fill >= 0) {
            tags += SwfTag(2, Shape(std::uint32_t(Fill)));
            QByteArray place;
            place.append(char(0x02));  // has a character
            PutU16(place, 1);          // depth
            PutU16(place, 1);          // character
            tags += SwfTag(26, place);
        }
        if (Script) {
            QByteArray abc;
            PutU32(abc, 0);       // run at once
            abc.append(char(0));  // no name
            tags += SwfTag(82, abc + Avm2(*Script).Abc());
        } else {
            tags += SwfTag(12, Actions.Code());
        }
        tags += SwfTag(1, {});
        tags += QByteArray(2, char(0));
        QByteArray body = SwfRect(Width, Height);
        PutU16(body, 12 << 8);  // 12 frames a second
        PutU16(body, 1);
        body += tags;
        QByteArray out("FWS");
        out.append(char(Script ? 10 : 8));
        PutU32(out, std::uint32_t(8 + body.size()));
        return out + body;
    }

private:
    QByteArray Shape(std::uint32_t rgb) const
    {
        QByteArray out;
        PutU16(out, 1);
        out += SwfRect(Width, Height);
        out.append(char(1)).append(char(0x00));
        out.append(char(rgb >> 16)).append(char(rgb >> 8)).append(char(rgb));
        out.append(char(0));     // no line styles
        out.append(char(0x10));  // one fill bit, no line bits
        const int w = Width * 20, h = Height * 20;
        SwfBits bits;
        // Style change: fill style 1, move to (0, 0).
        bits.Put(0, 1);
        bits.Put(0b00101, 5);
        bits.Put(1, 5);
        bits.PutSigned(0, 1);
        bits.PutSigned(0, 1);
        bits.Put(1, 1);
        // Four straight edges around the stage.
        const auto edge = [&bits](bool vertical, int delta) {
            bits.Put(0b11, 2);
            bits.Put(16 - 2, 4);
            bits.Put(0, 1);
            bits.Put(vertical ? 1 : 0, 1);
            bits.PutSigned(delta, 16);
        };
        edge(false, w);
        edge(true, h);
        edge(false, -w);
        edge(true, -h);
        bits.Put(0, 6);
        return out + bits.Take();
    }
};

}  // namespace kovtest
