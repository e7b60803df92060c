// Stored texts hold a paragraph break as one CR; the editors, the tree and
// the CSV export show it as the marker " #PARA ". These convert between the
// two forms.
#pragma once

#include <QString>

// Every CR becomes " #PARA "; nothing else changes.
QString BreaksToParaMarkers(const QString &Text);

// Editor text to stored form: line breaks are dropped, then every "#PARA"
// (any letter case) becomes one CR together with at most one blank on each side.
QString ParaMarkersToBreaks(const QString &Text);
