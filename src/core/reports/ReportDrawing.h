#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class ReportPainter;

// Text measuring and the framed cell that every report page uses. Widths are in page units.

// The lines of every text a report wraps (question texts, options, answers, names, titles, notes)
// at width, by one rule: the line breaks typed in the text stay (a carriage return, a line feed
// and the two together are each one break; breaks at the very end start no line); between them
// each line takes as many words as fit, measured as it is drawn (never wider than width), and the
// blanks at a break go. A word ends where the language's own line-breaking rules let a line end
// (Unicode's, as QTextBoundaryFinder's Line boundaries give them): never inside a number or a run
// of letters, before closing or after opening punctuation; where words are written with blanks
// between them (Latin, Arabic) only after a blank, and beside a Chinese or Japanese character at
// every opportunity, so that such a text breaks between two characters where a line must end; in
// Thai, Lao, Khmer and Myanmar at every opportunity too (Thai's between its words). A character is
// what a reader sees as one: a letter with its vowel and tone marks is never cut.
// Only a word wider than width alone is broken between characters (getStringsWithin's breaks),
// its last piece taking the words after it. A typed line no wider than width is one line, as it
// is; an empty text is one empty line.
QStringList getWordWrappedStrings(const QString &text, double width, const QFont &font);
// The same lines, each with whether the typed line it comes from reads right to left (its first
// letter is Arabic or Hebrew), so that it is set from the right edge.
struct WrappedLine
{
    QString text;
    bool rightToLeft = false;
};
QList<WrappedLine> getWordWrappedLines(const QString &text, double width, const QFont &font);
// The same lines, at most maxLines of them (at least one): where the text needs more, the last
// line kept holds the rest of the text on one line (each break a blank), shortened with "...".
QStringList getWordWrappedStrings(const QString &text, double width, const QFont &font, int maxLines);

// The pieces of a word no line holds, broken between characters, for getWordWrappedStrings:
// reports never wrap with these themselves (a check of the sources holds them to it).
// getStrings: a line feed counts as a blank; each line ends before the character at which the
// running width (each character measured alone, the sum cut to a whole number after every
// addition) reaches width. Every character lands in exactly one line, in order. A text no wider
// than width is one line; an empty text is one empty line.
QStringList getStrings(const QString &text, double width, const QFont &font);
// getStrings' lines, none wider than width: as getStrings adds each character's width cut to a
// whole number, a long line can come out some points wider than width; the characters that
// overflow move on to the next line, each character whole (a line keeps its first character
// even when that alone is wider than width).
QStringList getStringsWithin(const QString &text, double width, const QFont &font);

// text when it fits in width; else its start followed by "...", no wider than width ("..." alone
// when not even that leaves room for a character).
QString getStringWithSuspensionPoint(const QString &text, double width, const QFont &font);
// text when it has at most limit characters, else its first keep characters and "...".
QString shortenedText(const QString &text, int limit, int keep);

// A framed cell: the rectangle stroked 3 wide in the frame blue, then filled with fill inside,
// over the inner half of the stroke. Coordinates from the view's bottom left.
void drawRectWithFillColor(ReportPainter &painter, double x, double y, double width, double height, const QColor &fill);

// The width of text in font, exact, and cut to a whole number as the page layouts use it.
double textWidthF(const QString &text, const QFont &font);
int textWidth(const QString &text, const QFont &font);

// How a line stands in the rows of a page (ReportPaging::kRowHeight high each). A line is drawn in
// font and in the fonts that stand in for the characters font lacks: Khmer, Thai or Chinese come
// from fonts of their own, whose marks above and below reach farther than Arial's.
// The rows a line takes: one when its ink fits in a row, up to the middle of the cell's frame
// lines (3 wide) above and below; else as many as the whole height of its fonts needs (the
// highest ascent and the deepest descent among them), or its ink where that is taller.
int textRows(const QString &text, const QFont &font);
// How high the line's baseline stands above the bottom of its room, rows rows high (or font's own
// height where that is more, for a title): as every line stands in the report's font, its fonts'
// height standing on the bottom, when its ink so stays inside its first row (its cell's frame
// lines reached into, never passed); else its fonts' height centred in the room and moved as
// little as keeps its ink inside; a line whose ink is taller than the room has its ink centred.
double textBaseline(const QString &text, const QFont &font, int rows = 1);
