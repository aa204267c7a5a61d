/*
 * Finds where report-page code wraps, elides or measures text by itself instead of through
 * ReportDrawing. foundIn runs every pattern over one text with comments and the insides of
 * literals removed, and gives each match its 1-based line and the token from the pattern's first
 * capture. foundBelow reads the files of the two page folders, skips the rule's own two files, and
 * stamps each finding with the file's path. describe turns a finding into "file:line: token".
 */
#include "ReportWrapping.h"

#include "DiskChanges.h"
#include "SourceFiles.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace ReportWrapping {

namespace {
// kTheRule is compared with the paths SourceFiles::below returns, so its entries are written
// relative to root in the same form as these folders.
const QStringList kPageFolders{QStringLiteral("src/core/reports"), QStringLiteral("src/core/gradebook")};
const QStringList kTheRule{QStringLiteral("src/core/reports/ReportDrawing.cpp"), QStringLiteral("src/core/reports/ReportDrawing.h")};

// Each way of wrapping or fitting text other than the rule, named by its first capture.
const QList<QRegularExpression> &patterns()
{
    // The list is built once. Because foundIn sorts stably by line, this order decides which
    // findings come first on one line: "opt.setWrapMode(QTextOption::WrapAnywhere)" gives
    // QTextOption, then WrapAnywhere, both from the second pattern in text order. The last pattern
    // needs a QString(...) of a QChar, an .at( or a [ index, or a .mid(i, 1), so
    // textWidthF(shares.at(i), font) on a whole string is not caught.
    static const QList<QRegularExpression> list{
        QRegularExpression(QStringLiteral("\\b(getStrings|getStringsWithin)\\s*\\(")),
        QRegularExpression(QStringLiteral("\\b(TextWrapAnywhere|TextWordWrap|WrapAnywhere|WrapAtWordBoundaryOrAnywhere|"
                                          "QTextLayout|QTextOption|QTextDocument|elidedText)\\b")),
        QRegularExpression(QStringLiteral("\\b(horizontalAdvance|boundingRect|tightBoundingRect)\\s*\\(")),
        // A line's height or place taken from one font's metrics or from the glyphs' own.
        QRegularExpression(QStringLiteral("\\b(ascent|descent|glyphRuns)\\s*\\(")),
        QRegularExpression(QStringLiteral("\\b(QRawFont|QGlyphRun)\\b")),
        // One character measured: a text's width taken a character at a time.
        QRegularExpression(QStringLiteral("\\b(textWidthF?)\\s*\\(\\s*(?:QString\\s*\\(\\s*(?:QChar\\b|[\\w.>\\[\\]-]+"
                                          "\\s*(?:\\.\\s*at\\s*\\(|\\[))|[\\w.>\\[\\]-]+\\s*\\.\\s*mid\\s*\\([^,()]*,\\s*1\\s*\\))")),
    };
    return list;
}
} // namespace

QList<Found> foundIn(const QByteArray &text)
{
    // Line numbers are counted in this stripped text, and a token inside "// getStrings" or a
    // logged string is never matched.
    const QString code = QString::fromUtf8(DiskChanges::codeOnly(text));
    QList<Found> found;
    for (const QRegularExpression &pattern : patterns()) {
        for (auto it = pattern.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            found.append({QString(), int(QStringView(code).left(m.capturedStart()).count(QLatin1Char('\n'))) + 1,
                          m.captured(1)});
        }
    }
    // The sort is stable, so findings on one line keep the order of the patterns and of their
    // places in the text.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.line < b.line; });
    return found;
}

QList<Found> foundBelow(const QString &root)
{
    QList<Found> found;
    for (const QString &folder : kPageFolders) {
        for (const QString &file : SourceFiles::below(root, folder)) {
            if (kTheRule.contains(file))
                continue;
            // An unreadable file is read as empty and gives no findings. f is a copy, so its file
            // can be set before it is appended.
            for (Found f : foundIn(SourceFiles::read(QDir(root).filePath(file)).value_or(QByteArray()))) {
                f.file = file;
                found.append(f);
            }
        }
    }
    return found;
}

QString describe(const Found &found)
{
    return QStringLiteral("%1:%2: %3").arg(found.file).arg(found.line).arg(found.what);
}

} // namespace ReportWrapping
