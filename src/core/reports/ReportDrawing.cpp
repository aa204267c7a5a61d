#include "ReportDrawing.h"

#include "ReportPaging.h"
#include "ReportPainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
char32_t codePointAt(const QString &text, qsizetype i)
{
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
    return text.at(i).unicode();
}

char32_t codePointBefore(const QString &text, qsizetype i)
{
    if (text.at(i - 1).isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), text.at(i - 1));
    return text.at(i - 1).unicode();
}

bool isFollowingVowel(char32_t c)
{
    return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0EB0 || c == 0x0EB2 || c == 0x0EB3;
}

bool isThaiOrLaoConsonant(char32_t c)
{
    return (c >= 0x0E01 && c <= 0x0E2E) || (c >= 0x0E81 && c <= 0x0EAE) || (c >= 0x0EDC && c <= 0x0EDF);
}

// Whether the letter before p, its marks passed over, is a Thai or Lao consonant: the one a
// following vowel at p belongs to. The vowel of "เกาะ", two following vowels written after one
// consonant, counts as one.
bool followsConsonant(const QString &text, qsizetype p)
{
    bool passedVowel = false;
    for (qsizetype k = p; k > 0; --k) {
        const char32_t c = text.at(k - 1).unicode();
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        if (!passedVowel && (c == 0x0E32 || c == 0x0EB2) && (text.at(p).unicode() == 0x0E30 || text.at(p).unicode() == 0x0EB0)) {
            passedVowel = true;
            continue;
        }
        return isThaiOrLaoConsonant(c);
    }
    return false;
}

// Whether p (0 < p < size) falls inside what a reader sees as one character: a letter with its
// vowel and tone marks, a stacked consonant, a surrogate pair. Qt's clusters alone let a Myanmar
// line begin with a mark, and a Thai or Lao vowel written before its consonant go at a line's end.
bool insideLetterGroup(const QString &text, qsizetype p, QTextBoundaryFinder &clusters)
{
    clusters.setPosition(p);
    if (!clusters.isAtBoundary())
        return true;
    const char32_t at = codePointAt(text, p), before = codePointBefore(text, p);
    switch (QChar::category(at)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    // Thai and Lao vowels written after their consonant (through its marks), and those written
    // before it. A following vowel after anything else is a letter group of its own: tied to
    // whatever came before, a run of them ("ยาาาา") would be one piece no line can hold.
    const bool followingVowel = isFollowingVowel(at) && followsConsonant(text, p);
    const bool leadingVowel = (before >= 0x0E40 && before <= 0x0E44) || (before >= 0x0EC0 && before <= 0x0EC4)
                              || (before >= 0x19B5 && before <= 0x19B7) || before == 0x19BA;
    const bool stacker = before == 0x200D || before == 0x1039 || before == 0x17D2;
    // A Myanmar or Khmer consonant whose vowel a sign after it silences ends the syllable before.
    const qsizetype next = p + (QChar::requiresSurrogates(at) ? 2 : 1);
    const char32_t after = next < text.size() ? codePointAt(text, next) : 0;
    const bool silenced = after == 0x103A || after == 0x17CB || after == 0x17CD;
    return followingVowel || leadingVowel || stacker || silenced;
}

// Where the characters a reader sees begin (insideLetterGroup): never cut.
QList<int> characterStarts(const QString &text)
{
    QList<int> starts;
    starts.reserve(text.size());
    if (text.isEmpty())
        return starts;
    starts.append(0);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = 1; p < text.size(); ++p) {
        if (!text.at(p).isLowSurrogate() && !insideLetterGroup(text, p, clusters))
            starts.append(int(p));
    }
    return starts;
}

QString characterAt(const QString &text, const QList<int> &starts, int k)
{
    const int end = k + 1 < starts.size() ? starts.at(k + 1) : int(text.size());
    return text.mid(starts.at(k), end - starts.at(k));
}
} // namespace

double textWidthF(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

int textWidth(const QString &text, const QFont &font)
{
    return int(textWidthF(text, font));
}

namespace {
// Half the width of a cell's frame line: the ink of a line may reach into its cell's frame, never
// past it into the band or the row beyond.
constexpr double kFrameHalf = 1.5;

// A line as drawn: the height of the fonts it takes, and how far its glyphs reach.
struct LineExtent
{
    double ascent = 0;
    double descent = 0;
    double inkAbove = 0;
    double inkBelow = 0;
    // No font of the line reaches above or below font's own.
    bool inOwnHeight = true;
};

LineExtent lineExtent(const QString &text, const QFont &font)
{
    const QFontMetricsF own(font);
    LineExtent extent{own.ascent(), own.descent(), own.ascent(), own.descent(), true};
    // A text whose every character font's own face holds is drawn in that face alone (its metrics
    // would answer for the fallback fonts too); only a laid-out line knows which fallback fonts the
    // other characters take.
    const QRawFont face = QRawFont::fromFont(font);
    bool ownCharacters = true;
    for (qsizetype i = 0; i < text.size() && ownCharacters; ++i) {
        const char32_t c = codePointAt(text, i);
        ownCharacters = face.supportsCharacter(c);
        if (QChar::requiresSurrogates(c))
            ++i;
    }
    if (ownCharacters)
        return extent;
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.ascent() <= extent.ascent && line.descent() <= extent.descent)
        return extent;
    extent.ascent = std::max(extent.ascent, double(line.ascent()));
    extent.descent = std::max(extent.descent, double(line.descent()));
    extent.inOwnHeight = false;
    // The outlines as shaped: a glyph's box in its font's metrics is rounded to whole pixels.
    QRectF ink;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            ink |= raw.pathForGlyph(glyphs.at(i)).boundingRect().translated(positions.at(i));
    }
    // The glyphs stand on the line's baseline, its ascent below the layout's top.
    extent.inkAbove = ink.isNull() ? 0 : line.ascent() - ink.top();
    extent.inkBelow = ink.isNull() ? 0 : ink.bottom() - line.ascent();
    return extent;
}

double ownHeight(const QFont &font)
{
    const QFontMetricsF own(font);
    return own.ascent() + own.descent();
}
} // namespace

int textRows(const QString &text, const QFont &font)
{
    const LineExtent extent = lineExtent(text, font);
    const double row = std::max(double(ReportPaging::kRowHeight), ownHeight(font));
    const double ink = extent.inkAbove + extent.inkBelow;
    if (extent.inOwnHeight || ink <= row + 2 * kFrameHalf)
        return 1;
    return int(std::ceil(std::max(extent.ascent + extent.descent, ink) / ReportPaging::kRowHeight));
}

double textBaseline(const QString &text, const QFont &font, int rows)
{
    const LineExtent extent = lineExtent(text, font);
    const double row = std::max(double(ReportPaging::kRowHeight), ownHeight(font));
    const double standing = extent.descent;
    if (extent.inOwnHeight
        || (standing - extent.inkBelow >= -kFrameHalf && standing + extent.inkAbove <= row + kFrameHalf))
        return standing;
    const double room = std::max(double(ReportPaging::kRowHeight) * std::max(1, rows), row);
    const double ink = extent.inkAbove + extent.inkBelow;
    if (ink > room)
        return (room - ink) / 2 + extent.inkBelow;
    const double centred = (room - extent.ascent - extent.descent) / 2 + extent.descent;
    return std::clamp(centred, extent.inkBelow, room - extent.inkAbove);
}

QStringList getStrings(const QString &input, double width, const QFont &font)
{
    QString text = input;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return {text};

    const QList<int> starts = characterStarts(text);
    QStringList lines;
    int lineStart = 0; // a character index
    long long running = 0;
    for (int k = 0; k < starts.size(); ++k) {
        running = (long long)(running + metrics.horizontalAdvance(characterAt(text, starts, k)));
        if (running < width)
            continue;
        // A character wider than the whole width on a line of its own stays there alone.
        const int breakAt = k > lineStart ? k : k + 1;
        lines.append(text.mid(starts.at(lineStart), (breakAt < starts.size() ? starts.at(breakAt) : text.size())
                                                          - starts.at(lineStart)));
        lineStart = breakAt;
        if (lineStart >= starts.size())
            return lines;
        const QString rest = text.mid(starts.at(lineStart));
        if (metrics.horizontalAdvance(rest) <= width) {
            lines.append(rest);
            return lines;
        }
        if (breakAt == k) {
            running = (long long)metrics.horizontalAdvance(characterAt(text, starts, k));
        } else {
            running = 0;
        }
    }
    if (lineStart < starts.size())
        lines.append(text.mid(starts.at(lineStart)));
    return lines;
}

QStringList getStringsWithin(const QString &text, double width, const QFont &font)
{
    QStringList lines = getStrings(text, width, font);
    for (int i = 0; i < lines.size(); ++i) {
        // Whole characters move on, a surrogate pair together; the first stays even when it alone
        // is wider than width, or the line would never end.
        const QString line = lines.at(i);
        const QList<int> starts = characterStarts(line);
        const auto endOfFirst = [&](int k) { return k < starts.size() ? starts.at(k) : int(line.size()); };
        int keep = int(starts.size());
        while (keep > 1 && textWidthF(line.left(endOfFirst(keep)), font) > width)
            --keep;
        if (keep == starts.size())
            continue;
        lines[i].truncate(endOfFirst(keep));
        if (i + 1 < lines.size())
            lines[i + 1].prepend(line.mid(endOfFirst(keep)));
        else
            lines.append(line.mid(endOfFirst(keep)));
    }
    return lines;
}

namespace {
// A stretch of a text, [from, to).
struct Span
{
    qsizetype from = 0;
    qsizetype to = 0;
};

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A blank a line may break at: white space other than a break and the no-break spaces.
bool isBlank(QChar c)
{
    return c.isSpace() && !isBreak(c) && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

// The lines typed in text: a carriage return, a line feed or the two together end one; those
// at the very end start none.
QList<Span> typedLines(const QString &text)
{
    QList<Span> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i)))
            continue;
        lines.append({from, i});
        if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    lines.append({from, text.size()});
    while (lines.size() > 1 && lines.last().from == lines.last().to)
        lines.removeLast();
    return lines;
}

QString textOf(const QString &text, Span span)
{
    return text.mid(span.from, span.to - span.from);
}

// The characters of writing that puts no blanks between words (Chinese, Japanese; Thai, Lao,
// Khmer and Myanmar, whose words the line-breaking rules find by dictionary where they can), with
// the full-width and ideographic punctuation that goes with it.
bool writtenWithoutBlanks(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
        return true;
    default:
        return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE4F)
               || (c >= 0xFF00 && c <= 0xFFEF);
    }
}

// The places where a line of the typed line may end, in order, its end last. They are the
// language's own: the break opportunities of Unicode's line-breaking rules, which never fall inside
// a number or a run of letters, before closing or after opening punctuation. Writing that puts
// blanks between words (Latin, Arabic) ends a line only after a blank; beside a Chinese or
// Japanese character (or Thai, Lao, Khmer, Myanmar) every opportunity counts, but none inside a
// letter group: the rules' opportunities in Myanmar fall between a letter and its marks.
QList<qsizetype> lineEnds(const QString &text, Span typed)
{
    const QString line = textOf(text, typed);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, line);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line);
    QList<qsizetype> ends;
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < line.size(); p = finder.toNextBoundary()) {
        if (insideLetterGroup(line, p, clusters))
            continue;
        if (isBlank(line.at(p - 1)) || writtenWithoutBlanks(codePointBefore(line, p))
            || writtenWithoutBlanks(codePointAt(line, p)))
            ends.append(typed.from + p);
    }
    ends.append(typed.to);
    return ends;
}

// The lines of one typed line, each a stretch of text.
void wrapTypedLine(const QString &text, Span typed, double width, const QFont &font, QList<Span> &out)
{
    if (textWidthF(textOf(text, typed), font) <= width) {
        out.append(typed);
        return;
    }
    Span line{-1, -1};
    qsizetype from = typed.from;
    for (const qsizetype end : lineEnds(text, typed)) {
        // What lies between two places a line may end, without the blanks at either side.
        Span word{from, end};
        from = end;
        while (word.from < word.to && isBlank(text.at(word.from)))
            ++word.from;
        while (word.to > word.from && isBlank(text.at(word.to - 1)))
            --word.to;
        if (word.from == word.to)
            continue;
        if (line.from >= 0 && textWidthF(textOf(text, {line.from, word.to}), font) <= width) {
            line.to = word.to;
            continue;
        }
        if (line.from >= 0)
            out.append(line);
        line = word;
        if (textWidthF(textOf(text, word), font) <= width)
            continue;
        // A word no line can hold: its pieces fill lines, the last one takes the next words.
        const QStringList pieces = getStringsWithin(textOf(text, word), width, font);
        for (qsizetype k = 0; k + 1 < pieces.size() && line.from + pieces.at(k).size() < word.to; ++k) {
            out.append({line.from, line.from + pieces.at(k).size()});
            line.from += pieces.at(k).size();
        }
    }
    // Blanks alone: one empty line.
    out.append(line.from >= 0 ? line : Span{typed.from, typed.from});
}

// rightToLeft, when given, gets for each line whether its typed line reads right to left.
QList<Span> wrappedSpans(const QString &text, double width, const QFont &font, QList<bool> *rightToLeft = nullptr)
{
    QList<Span> spans;
    for (const Span &typed : typedLines(text)) {
        wrapTypedLine(text, typed, width, font, spans);
        if (rightToLeft) {
            const bool rtl = textOf(text, typed).isRightToLeft();
            while (rightToLeft->size() < spans.size())
                rightToLeft->append(rtl);
        }
    }
    return spans;
}
} // namespace

QList<WrappedLine> getWordWrappedLines(const QString &text, double width, const QFont &font)
{
    QList<bool> rightToLeft;
    const QList<Span> spans = wrappedSpans(text, width, font, &rightToLeft);
    QList<WrappedLine> lines;
    for (qsizetype k = 0; k < spans.size(); ++k)
        lines.append({textOf(text, spans.at(k)), rightToLeft.at(k)});
    return lines;
}

QStringList getWordWrappedStrings(const QString &text, double width, const QFont &font)
{
    QStringList lines;
    for (const Span &span : wrappedSpans(text, width, font))
        lines.append(textOf(text, span));
    return lines;
}

QStringList getWordWrappedStrings(const QString &text, double width, const QFont &font, int maxLines)
{
    const QList<Span> spans = wrappedSpans(text, width, font);
    const qsizetype keep = std::max(1, maxLines);
    QStringList lines;
    for (qsizetype k = 0; k < spans.size() && (k + 1 < keep || spans.size() <= keep); ++k)
        lines.append(textOf(text, spans.at(k)));
    if (spans.size() <= keep)
        return lines;
    QString rest = text.mid(spans.at(keep - 1).from);
    rest.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : rest)
        if (isBreak(c))
            c = QLatin1Char(' ');
    lines.append(getStringWithSuspensionPoint(rest, width, font));
    return lines;
}

QString getStringWithSuspensionPoint(const QString &text, double width, const QFont &font)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    const int d = int(metrics.horizontalAdvance(dots));
    if (d >= width)
        return dots;
    const double available = width - d;
    const QList<int> starts = characterStarts(text);
    // The characters kept: those before the one that brought the running width (each character's
    // width cut to a whole number) to the room left, less the last of them.
    int keep = int(starts.size());
    long long running = 0;
    for (int k = 0; k < starts.size(); ++k) {
        running = (long long)(running + metrics.horizontalAdvance(characterAt(text, starts, k)));
        if (running >= available) {
            keep = std::max(0, k - 1);
            break;
        }
    }
    // The widths cut lose a little on every character; the text drawn is measured whole, so that
    // a long one still ends inside its cell.
    const auto shortened = [&](int k) {
        return text.left(k < starts.size() ? starts.at(k) : text.size()) + dots;
    };
    while (keep > 0 && metrics.horizontalAdvance(shortened(keep)) > width)
        --keep;
    return shortened(keep);
}

QString shortenedText(const QString &text, int limit, int keep)
{
    return text.size() > limit ? QStringLiteral("%1...").arg(text.left(keep)) : text;
}

void drawRectWithFillColor(ReportPainter &painter, double x, double y, double width, double height, const QColor &fill)
{
    painter.strokeRect(x, y, width, height, 3, ReportStyle::frameBlue());
    painter.fillRect(x + 1, y + 1, width - 2, height - 2, fill);
}
