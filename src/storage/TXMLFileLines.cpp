#include "TXMLFileLines.h"

TXMLFileLines::TXMLFileLines(const QString &FileName, const TXMLDefinition &Definition)
    : FWriter(FileName), FTag(Definition.DefinitionTag)
{
    FWriter.WriteLn("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    FWriter.WriteLn(Definition.Definition);
    FWriter.WriteLn("<" + FTag + ">");
}

void TXMLFileLines::BeginEntry(QByteArrayView Name)
{
    FName = Name.toByteArray();
    FLine.resize(0);
    FLine += "\t<";
    FLine += Name;
    FWriter.WriteLn(FLine);
    FPending = false;
}

void TXMLFileLines::Item(QByteArrayView Name, QByteArrayView Stored)
{
    FlushItem("\"");
    FLine.resize(0);
    FLine += "\t\t";
    FLine += Name;
    FLine += "=\"";
    FLine += Stored;
    FPending = true;
}

void TXMLFileLines::EndEntry()
{
    FlushItem("\">");
    FLine.resize(0);
    FLine += "\t</";
    FLine += FName;
    FLine += '>';
    FWriter.WriteLn(FLine);
}

void TXMLFileLines::Commit()
{
    FWriter.WriteLn("</" + FTag + ">");
    FWriter.Commit();
}

void TXMLFileLines::FlushItem(QByteArrayView Close)
{
    if (!FPending)
        return;
    FLine += Close;
    FWriter.WriteLn(FLine);
    FPending = false;
}
