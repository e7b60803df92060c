// The words of a text as the progress panel counts them: runs of anything
// but blanks and line breaks (QChar::isSpace). Counted for every native text
// of a project on each reload, so plain ASCII goes eight code units at a time.
#pragma once

#include <QStringView>

qint64 WordsIn(QStringView Text);
