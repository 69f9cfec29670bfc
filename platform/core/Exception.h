#pragma once
// The one base of every exception the program raises. The class name is kept
// beside the message because the log and the worker threads report both
// ("E: " + class name + " - " + message).

#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : mMessage(std::move(message)), mUtf8(mMessage.toStdString()) {}
    ~Exception() override = default;

    const QString& Message() const { return mMessage; }
    // The class name as the log writes it; every subclass overrides it.
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return mUtf8.c_str(); }

private:
    QString mMessage;
    std::string mUtf8;
};

// Declares an exception class with its own class name, derived from Base.
#define WC_DECLARE_EXCEPTION(Name, Base)                                                                     \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        QString ClassName() const override { return QStringLiteral(#Name); }                                 \
    };

// A missing entry point or an unusable outside library.
WC_DECLARE_EXCEPTION(ENOutputFatalException, Exception)
// A file that cannot be read as what it claims to be.
WC_DECLARE_EXCEPTION(EReadError, Exception)
// A failed assertion of a precondition ("Assertion failure").
WC_DECLARE_EXCEPTION(EAssertionFailed, Exception)

// Class name and message of any exception, for code that catches std::exception.
QString ExceptionClassName(const std::exception& e);
QString ExceptionMessage(const std::exception& e);
