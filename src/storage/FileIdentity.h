// Whether two file names lead to one and the same file, so that a command can
// refuse to write its output over its own input however the names are spelt.
#pragma once

#include <QString>

// True when both names exist and name the same file: on Unix the same device
// and inode, so other spellings, symbolic links and hard links all count as
// the same; elsewhere the same canonical path. A name that does not exist is
// never the same as anything.
bool IsSameFile(const QString &A, const QString &B);
