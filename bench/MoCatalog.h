// A compiled gettext catalog (.mo) read into pairs of native text and
// translation, the input of the string checks' false-alarm measurement. The
// header entry is skipped; a plural entry gives its plural text and its last
// translation form; a context ("msgctxt" EOT "msgid") is dropped from the native
// text. Fuzzy entries never reach a .mo file.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct TMoMessage
{
    QString Native;
    QString Translation;
};

struct TMoCatalog
{
    std::vector<TMoMessage> Messages;
    // How many of Messages were plural entries and context entries.
    int Plurals = 0;
    int Contexts = 0;
};

// Throws EKorlaneError for data that is no .mo file, a table or text that
// lies outside it, or a charset Qt cannot decode.
TMoCatalog ReadMoCatalog(const QByteArray &Data);
