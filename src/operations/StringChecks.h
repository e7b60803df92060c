// The checks of one translation against its native text: Validate's rules
// (placeholders used and counted alike, a trailing "..." in both or in
// neither) and the warnings that break this host's strings in practice
// (blanks, where paragraphs break, "&" accelerator marks, ending punctuation,
// numbers, "%%" and doubled spaces that differ, and a string not to be
// translated that was). Each runs in time proportional to the one string.
#pragma once

#include "model/TLngProjectDB.h"

#include <QStringList>

#include <vector>

// Bits in the order Validate reports them, then the warnings.
enum TStringProblem : quint16 {
    ProblemUsageS = 1 << 0,
    ProblemUsageD = 1 << 1,
    ProblemCountS = 1 << 2,
    ProblemCountD = 1 << 3,
    ProblemEllipsis = 1 << 4,
    ProblemLeadingBlanks = 1 << 5,
    ProblemTrailingBlanks = 1 << 6,
    ProblemParagraphBreaks = 1 << 7,
    ProblemAccelerators = 1 << 8,
    ProblemEndPunctuation = 1 << 9,
    ProblemNumbers = 1 << 10,
    ProblemPercentSigns = 1 << 11,
    ProblemDoubledSpaces = 1 << 12,
    ProblemDontTranslate = 1 << 13,
    // Project-wide: set by TProjectProblems, never by CheckString.
    ProblemInconsistent = 1 << 14,
    // Words the spelling dictionary does not know: told to TProjectProblems
    // by the speller, never found by CheckString.
    ProblemSpelling = 1 << 15,
};
using TStringProblems = quint16;

constexpr TStringProblems ValidationProblems =
    ProblemUsageS | ProblemUsageD | ProblemCountS | ProblemCountD | ProblemEllipsis;

// Every check of one string; LangCode is the project's (a Windows LCID), for
// the ending punctuation its language writes. A trailing "\u2026" counts as
// "...".
TStringProblems CheckString(const TLngItem &Item, qint32 LangCode = 0);
// Validate's rules only, exactly as Validate has always applied them.
TStringProblems ValidationProblemsOf(const TLngItem &Item);
TStringProblems ValidationProblemsOf(QStringView Native, QStringView Translation);

// Errors keep a string from being marked complete by Continue; warnings
// never block.
constexpr TStringProblems ErrorProblems = ValidationProblems;

// One problem as the editor, the problems list and korlane-lng show it: the
// name of its check (one check may own several bits), its severity and its
// sentence.
struct TProblemLine
{
    TStringProblem Problem;
    QString Check;
    bool Error;
    QString Message;
};
// One line per problem, in bit order.
std::vector<TProblemLine> ProblemLines(TStringProblems Problems);

// The names of the checks that own Problems, each once, in bit order.
QStringList CheckNames(TStringProblems Problems);
// The bits of the check named Check (one check may own several); every bit
// when Check is empty, none for a name no check has.
TStringProblems CheckBits(QStringView Check);

// The messages of ProblemLines: Validate's "Not matching ..." texts for its
// rules, plain sentences for the warnings.
QStringList DescribeProblems(TStringProblems Problems);

// "&" marks an accelerator unless it is doubled ("&&" is a plain ampersand).
int CountAccelerators(QStringView Text);
