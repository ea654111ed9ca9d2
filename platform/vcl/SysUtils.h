#pragma once
// The class library's exception family. Every failure the program raises or catches at
// event and entry level is one of these; handlers show Message() through MessageBoxHook.
#include <QDateTime>
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : message_(message), utf8_(message.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A file that cannot be opened for reading.
class EFOpenError : public Exception {
    using Exception::Exception;
};
// A file that cannot be created or written.
class EFCreateError : public Exception {
    using Exception::Exception;
};
// A compressed stream that is damaged or ends early.
class EZDecompressionError : public Exception {
    using Exception::Exception;
};
// A value text that cannot be converted (strict readers only).
class EConvertError : public Exception {
    using Exception::Exception;
};
// A database failure reported by the client library or by the data layer.
class EDatabaseError : public Exception {
    using Exception::Exception;
};

// The text a handler shows for whatever it caught: the message of one of the family, the class
// library's text for running out of memory, the description of any other standard exception.
QString ExceptionMessage(const std::exception_ptr& error);

// The wall clock: local date and time now. Everything that stores or shows a date asks it here, so
// that tests can hold the clock with TestSetNow.
QDateTime Now();
// Holds Now() at a given moment; an invalid date-time gives the real clock back.
void TestSetNow(const QDateTime& moment);
