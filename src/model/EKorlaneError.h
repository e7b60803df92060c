// Errors raised by the project core. Every failure of the model, the storage
// and the operations is one of these, so a caller can catch one base class
// and still show the failure's own text in an error box's details.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class EKorlaneError : public std::exception
{
public:
    explicit EKorlaneError(const QString &Message);
    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// An index into a list that is not below the list's count.
class EListIndexError : public EKorlaneError
{
public:
    explicit EListIndexError(qint64 Index);
};

// A file that cannot be created, read or written; the message names it.
class EFileError : public EKorlaneError
{
public:
    EFileError(const QString &FileName, const QString &Reason);
    const QString &FileName() const noexcept { return FFileName; }

private:
    QString FFileName;
};

// A text that does not convert to the number it must hold; the message quotes it.
class EConvertError : public EKorlaneError
{
public:
    using EKorlaneError::EKorlaneError;
};

// A file that loads without error but gives no strings: no language project,
// or a damaged one. The message names the file.
class ENoStringsError : public EKorlaneError
{
public:
    explicit ENoStringsError(const QString &FileName);
};
