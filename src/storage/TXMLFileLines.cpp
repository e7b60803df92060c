// Lines are written in parts straight into the file's buffer, texts escaped
// and encoded on their way in (StoredText): no line is put together anywhere
// else first.
#include "TXMLFileLines.h"

#include "StoredText.h"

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
    FName = Name.toByteArray();
    FWriter.Write("\t<");
    FWriter.WriteLn(Name);
}

void TXMLFileLines::BeginItem(QByteArrayView Name)
{
    CloseItem("\"");
    FWriter.Write("\t\t");
    FWriter.Write(Name);
    FWriter.Write("=\"");
    FPending = true;
}

void TXMLFileLines::Item(QByteArrayView Name, QByteArrayView Stored)
{
    BeginItem(Name);
    FWriter.Write(Stored);
}

void TXMLFileLines::TextItem(QByteArrayView Name, const QString &Value)
{
    BeginItem(Name);
    char *const Room = FWriter.Room(StoredText::EscapedUtf8Room(Value));
    FWriter.Written(StoredText::WriteEscapedUtf8(Value, Room) - Room);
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
