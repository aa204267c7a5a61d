/*
 * Scans a file as a byte stream with a four-state machine (text, tag, comment, CDATA) and reports
 * start tags, end tags and runs of text to the delegate as each one closes. parse opens a
 * descriptor and reads it kChunk bytes at a time, stopping once the delegate is null. A finished
 * tag body goes to handleTag, which turns it into start or end calls. Text is gathered in m_text
 * until the next '<', when flushText decodes its references with decodeText and hands it on.
 * m_text is the only state that parse and flushText share, and parse clears it before scanning.
 */
#include "MyXmlParser.h"
#include "platform/disk/RegularFile.h"
#include "platform/base/Uninterrupted.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {
// Bytes asked of each read; the loops check the delegate between reads and between bytes, so a
// stop mid-chunk leaves the rest of that chunk unused.
constexpr qint64 kChunk = 1024;

// Text and Tag gather bytes up to '<' and '>'; Comment and CData gather until their closing "-->"
// or "]]>".
enum class Mode { Text, Tag, Comment, CData };

bool isNameEnd(char c)
{
    // Ends the name in a tag body: "Item id=\"3\"" gives "Item", and "br/" gives "br".
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/';
}

// The character a reference body (between "&" and ";") stands for; an invalid code point gives
// nothing.
QString referenceText(const QByteArray &body)
{
    if (body == "amp")
        return QStringLiteral("&");
    if (body == "lt")
        return QStringLiteral("<");
    if (body == "gt")
        return QStringLiteral(">");
    if (body == "quot")
        return QStringLiteral("\"");
    if (body == "apos")
        return QStringLiteral("'");
    if (body.size() > 1 && body.at(0) == '#') {
        bool ok = false;
        // "#38" is read in base 10 and "#x26" in base 16; a bare "#x" fails toUInt and gives
        // nothing.
        const uint code = (body.at(1) == 'x' || body.at(1) == 'X') ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
        // Zero, values past the Unicode range and surrogate halves are refused, so decodeText
        // keeps such a reference as written.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
    }
    // Unknown names such as "nbsp" land here too.
    return QString();
}
} // namespace

QString MyXmlParser::decodeText(const QByteArray &raw)
{
    // With no '&' there is nothing to decode, so the bytes are only converted.
    if (!raw.contains('&'))
        return QString::fromUtf8(raw);
    // Decoded references are put back as UTF-8 bytes, so the whole run is converted to a QString
    // once at the end.
    QByteArray out;
    out.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype amp = raw.indexOf('&', i);
        if (amp < 0) {
            out.append(raw.mid(i));
            break;
        }
        out.append(raw.mid(i, amp - i));
        const qsizetype semi = raw.indexOf(';', amp + 1);
        // References are short; a far-away ";" belongs to later text.
        const QString decoded = (semi > amp && semi - amp <= 12) ? referenceText(raw.mid(amp + 1, semi - amp - 1)) : QString();
        if (decoded.isEmpty()) {
            out.append('&');
            // Only the '&' is copied, and the scan resumes right after it, so "&&lt;" still
            // becomes "&<".
            i = amp + 1;
        } else {
            out.append(decoded.toUtf8());
            i = semi + 1;
        }
    }
    return QString::fromUtf8(out);
}

void MyXmlParser::flushText()
{
    // Empty runs send nothing. m_text is cleared even without a delegate, so no text carries into
    // the next run.
    if (!m_text.isEmpty() && m_delegate)
        m_delegate->myParserFoundCharacters(*this, decodeText(m_text));
    m_text.clear();
}

void MyXmlParser::handleTag(const QByteArray &tag)
{
    // Tags starting with '?' (declarations) or '!' (DOCTYPE and the like) are dropped.
    if (!m_delegate || tag.isEmpty() || tag.at(0) == '?' || tag.at(0) == '!')
        return;
    if (tag.at(0) == '/') {
        // Trimmed, so "</a >" ends "a".
        m_delegate->myParserDidEndElement(*this, QString::fromUtf8(tag.mid(1).trimmed()));
        return;
    }
    qsizetype end = 0;
    while (end < tag.size() && !isNameEnd(tag.at(end)))
        ++end;
    const QString name = QString::fromUtf8(tag.left(end));
    m_delegate->myParserDidStartElement(*this, name);
    // Checked again because the start callback may have cleared the delegate.
    if (tag.endsWith('/') && m_delegate)
        m_delegate->myParserDidEndElement(*this, name);
}

bool MyXmlParser::parse()
{
    // Read straight from the descriptor: a list reads the head of every session.
    m_failure.clear();
    // Counts only this parse.
    m_bytesRead = 0;
    const int fd = RegularFile::openDescriptor(m_filePath, &m_failure);
    if (fd < 0)
        return false;
    // Closes the descriptor on every return from here on.
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    m_text.clear();
    QByteArray tag;
    Mode mode = Mode::Text;
    // The open quote inside a tag; while it is set, a '>' belongs to an attribute value and does
    // not end the tag.
    char quote = 0;
    char chunk[kChunk];
    ssize_t got = 0;
    // Ends on end of file (0), a failed read (negative) or a cleared delegate; a stop leaves got
    // at the last positive count.
    while (m_delegate && (got = Uninterrupted::call([&] { return ::read(fd, chunk, kChunk); })) > 0) {
        m_bytesRead += got;
        // m_bytesRead has already counted the whole chunk, even when a callback stops the scan
        // partway through it.
        for (qint64 i = 0; i < got && m_delegate; ++i) {
            const char c = chunk[i];
            switch (mode) {
            case Mode::Text:
                if (c == '<') {
                    // Text before the '<' is reported first, so callbacks follow file order.
                    flushText();
                    tag.clear();
                    mode = Mode::Tag;
                } else {
                    m_text.append(c);
                }
                break;
            case Mode::Tag:
                if (quote) {
                    tag.append(c);
                    if (c == quote)
                        quote = 0;
                } else if (c == '>') {
                    handleTag(tag);
                    mode = Mode::Text;
                } else {
                    tag.append(c);
                    // Tested after every byte, so "<!--" switches mode as soon as the tag body
                    // reaches exactly "!--".
                    if (tag == "!--") {
                        tag.clear();
                        mode = Mode::Comment;
                    } else if (tag == "![CDATA[") {
                        tag.clear();
                        mode = Mode::CData;
                    } else if ((c == '"' || c == '\'') && tag.at(0) != '!') {
                        quote = c;
                    }
                }
                break;
            case Mode::Comment:
                // The comment's bytes are collected only so that its "-->" end can be found.
                tag.append(c);
                if (c == '>' && tag.endsWith("-->"))
                    mode = Mode::Text;
                break;
            case Mode::CData:
                tag.append(c);
                if (c == '>' && tag.endsWith("]]>")) {
                    // The "]]>" is dropped and the rest is sent raw, with no reference decoding;
                    // an empty section sends nothing.
                    tag.chop(3);
                    flushText();
                    if (m_delegate && !tag.isEmpty())
                        m_delegate->myParserFoundCharacters(*this, QString::fromUtf8(tag));
                    mode = Mode::Text;
                }
                break;
            }
        }
    }
    // A read the disk answered with an error is no end of the file.
    if (got < 0)
        m_failure = QStringLiteral("it could not be read: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    // True at end of file and after a stop, including one with no delegate from the start.
    return got >= 0;
}
