#pragma once

#include <QFont>
#include <QString>

// Prints a Markdown document to a PDF file, on A4 pages, in the given font.
// Pictures are named relative to the Markdown file and are shrunk to the
// width of the text; tables take the width of the text. The text a reader
// copies from the file is the text printed (see PdfTextLayer). On failure
// returns false and says why in *error.
bool writeMarkdownPdf(const QString& markdownPath, const QString& pdfPath, const QFont& font, QString* error);
