// The filter's copy of every string's texts, made for scanning: the native
// text, translation and comment of each string in database order in one
// buffer, folded as the filter folds them, one byte a code unit. An ASCII
// unit keeps its byte; any other keeps its low seven bits above 0x80, so a
// needle of ASCII letters is answered by the bytes alone and any other
// needle only narrows the strings to compare in full. A string edited since
// the index was made is always compared in full. Each string also has the
// set of byte kinds its texts hold (a letter or digit each a kind of its
// own), which answers a needle of one letter and passes over a string
// lacking one of a needle's bytes without reading its texts.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TLngProjectDB;

class TFilterIndex
{
public:
    enum class TAnswer { No, Yes, Compare };

    // A folded needle as the index looks for it; not Usable when empty or
    // holding a surrogate, as those compare whole code points.
    class TProbe
    {
    public:
        explicit TProbe(QStringView Folded);
        bool Usable() const { return FUsable; }

    private:
        friend class TFilterIndex;
        std::string FBytes;
        bool FUsable = true;
        bool FExact = true;
        quint64 FKinds = 0;
        bool FKindsTell = false; // one letter or digit: its kind answers
    };

    // Every record's three texts in database order, read on the window's
    // thread; the copies share the records' data, so another thread may read them.
    static std::vector<QString> TextsOf(const TLngProjectDB &DB);
    // Made from TextsOf's answer on any thread; nothing when Stop was raised
    // meanwhile or the texts do not fit.
    static std::optional<TFilterIndex> Build(const std::vector<QString> &Texts,
                                             const std::atomic<bool> &Stop);

    int Size() const { return int(FStarts.size()) - 1; }
    // Whether string Global holds the needle: No, Yes, or compare its texts.
    TAnswer Contains(int Global, const TProbe &Probe) const;
    // Starts fetching the texts of the strings a little after Globals[Next].
    void FetchAhead(const std::vector<int> &Globals, size_t Next) const;
    // String Global's texts are no longer as indexed.
    void StringChanged(int Global);
    size_t MemoryBytes() const;

private:
    TFilterIndex() = default;

    std::unique_ptr<char[]> FBytes;
    size_t FByteCount = 0;
    std::vector<quint32> FStarts{0}; // string I is FBytes[FStarts[I], FStarts[I + 1])
    std::vector<quint64> FKinds;     // per string
    std::vector<bool> FChanged;
};

// Qt's simple case folding of one 16-bit code unit, from a table made once.
char16_t FoldUnit(char16_t C);
// Fills Units with every code unit FoldUnit takes to Folded and gives their
// count, or -1 when there are more than Room.
int UnitsFoldingTo(char16_t Folded, char16_t *Units, int Room);
