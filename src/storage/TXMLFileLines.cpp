// Lines are written in parts straight into the file's buffer, texts escaped
// and encoded on their way in (StoredText): no line is put together anywhere
// else first.
#include "TXMLFileLines.h"

#include "StoredText.h"

#include <cstring>

namespace {

char *Put(char *Out, QByteArrayView Bytes)
{
    if (!Bytes.isEmpty())
        memcpy(Out, Bytes.data(), size_t(Bytes.size()));
    return Out + Bytes.size();
}

} // namespace

TXMLFileLines::TXMLFileLines(const QString &FileName, const TXMLDefinition &Definition)
    : FWriter(FileName), FTag(Definition.DefinitionTag)
{
    FWriter.WriteLn("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    FWriter.WriteLn(Definition.Definition);
    FWriter.WriteLn("<" + FTag + ">");
}

void TXMLFileLines::BeginEntry(QByteArrayView Name)
{
    CloseItem("\"");
    // Kept in place: an entry per record, no allocation per entry.
    FName.resize(Name.size());
    if (!Name.isEmpty())
        memcpy(FName.data(), Name.data(), size_t(Name.size()));
    FWriter.Write("\t<");
    FWriter.WriteLn(Name);
}

// The pending close, the indent, the name and '="' in one piece of the
// buffer: an item per line, ten lines per record.
char *TXMLFileLines::BeginItem(QByteArrayView Name, qsizetype ValueRoom)
{
    char *Out = FWriter.Room(3 + 2 + Name.size() + 2 + ValueRoom);
    if (FPending)
        Out = Put(Out, "\"\r\n");
    Out = Put(Put(Put(Out, "\t\t"), Name), "=\"");
    FPending = true;
    return Out;
}

void TXMLFileLines::Item(QByteArrayView Name, QByteArrayView Stored)
{
    char *const Out = BeginItem(Name, Stored.size());
    FWriter.WrittenTo(Put(Out, Stored));
}

void TXMLFileLines::TextItem(QByteArrayView Name, const QString &Value)
{
    char *const Out = BeginItem(Name, StoredText::EscapedUtf8Room(Value));
    FWriter.WrittenTo(StoredText::WriteEscapedUtf8(Value, Out));
}

void TXMLFileLines::EndEntry()
{
    CloseItem("\">");
    FWriter.Write("\t</");
    FWriter.Write(FName);
    FWriter.WriteLn(">");
}

void TXMLFileLines::Commit()
{
    CloseItem("\"");
    FWriter.WriteLn("</" + FTag + ">");
    FWriter.Commit();
}

void TXMLFileLines::CloseItem(QByteArrayView Close)
{
    if (!FPending)
        return;
    FWriter.WriteLn(Close);
    FPending = false;
}
