// Message formatting of the core's error classes.
#include "EKorlaneError.h"

#include <QDir>

// The UTF-8 copy is made here so that what() can return a pointer that lives as long as the
// exception, without converting anything.
EKorlaneError::EKorlaneError(const QString &Message) : FMessage(Message), FUtf8(Message.toUtf8())
{
}

EListIndexError::EListIndexError(qint64 Index)
    : EKorlaneError(QStringLiteral("List index out of bounds (%1)").arg(Index))
{
}

// Only the message gets native separators; FileName() returns the name as it was passed.
EFileError::EFileError(const QString &FileName, const QString &Reason)
    : EKorlaneError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(FileName), Reason)),
      FFileName(FileName)
{
}

ENoStringsError::ENoStringsError(const QString &FileName)
    : EKorlaneError(QStringLiteral("%1: holds no strings; is it a language project file?")
                        .arg(QDir::toNativeSeparators(FileName)))
{
}
