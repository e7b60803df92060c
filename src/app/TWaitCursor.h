// The application-wide wait cursor for commands that work on files or on all
// strings. It is restored when the guard goes out of scope, also through an
// exception, and can be released early so that no message box shows it.
#pragma once

#include <QGuiApplication>

class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { Release(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

    void Release()
    {
        if (FActive)
            QGuiApplication::restoreOverrideCursor();
        FActive = false;
    }

private:
    bool FActive = true;
};
