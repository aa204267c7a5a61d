/*
 * Reads and writes the root of a question file through the keyed archiver. archivedData and
 * writeToFile encode the whole object graph. The unarchive functions build a KeyedUnarchiver from
 * the class table of this root, its pages and their boxes, and turn any coder fault into a null
 * result with the coder's error text. loadQuestionFile adds the format-mark check on top of the
 * plain read.
 */
#include "ExamPaperInfo.h"

#include "platform/disk/AtomicFile.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/base/Log.h"
#include "platform/disk/RegularFile.h"

#include <QFile>

ExamPaperInfo::ExamPaperInfo() = default;

QByteArray ExamPaperInfo::archivedData() const
{
    return KeyedArchiver::archivedData(*this);
}

bool ExamPaperInfo::writeToFile(const QString &path, QString *errorText) const
{
    return AtomicFile::write(path, archivedData(), errorText);
}

KeyedUnarchiver::ClassTable ExamPaperInfo::archiveClasses()
{
    KeyedUnarchiver::ClassTable table;
    // Each class name the file may contain maps to a factory, and pages add their own entries and
    // those of their boxes. A name missing from this table cannot be read.
    table.insert(QStringLiteral("ExamPaperInfo"), [] { return std::make_shared<ExamPaperInfo>(); });
    QuestionSetView::addArchiveClasses(table);
    return table;
}

std::shared_ptr<ExamPaperInfo> ExamPaperInfo::unarchiveObjectWithData(const QByteArray &bytes, QString *errorText)
{
    KeyedUnarchiver coder(archiveClasses());
    auto root = std::dynamic_pointer_cast<ExamPaperInfo>(coder.unarchive(bytes));
    // A root of another class is a fault of its own, but only when the coder has not already
    // failed, so the first error text is the one reported.
    if (!root && !coder.failed())
        coder.fail(QStringLiteral("the root is no question set"));
    if (coder.failed()) {
        if (errorText)
            *errorText = coder.errorString();
        return nullptr;
    }
    return root;
}

std::shared_ptr<ExamPaperInfo> ExamPaperInfo::unarchiveObjectWithFile(const QString &path, QString *errorText)
{
    const std::optional<QByteArray> bytes = RegularFile::readAll(path, errorText);
    return bytes ? unarchiveObjectWithData(*bytes, errorText) : nullptr;
}

std::shared_ptr<ExamPaperInfo> ExamPaperInfo::loadQuestionFile(const QString &path, QString *errorText)
{
    auto root = unarchiveObjectWithFile(path, errorText);
    // A readable file with the wrong mark gives null without a log line; only a file that cannot
    // be read is logged.
    if (root && !root->hasValidSymbol()) {
        if (errorText)
            *errorText = QStringLiteral("wrong format mark");
        return nullptr;
    }
    if (!root)
        PollixLog(QStringLiteral("Cannot read question file %1").arg(path));
    return root;
}

QStringList ExamPaperInfo::archiveClassNames() const
{
    return {QStringLiteral("ExamPaperInfo"), QStringLiteral("NSObject")};
}

void ExamPaperInfo::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeInt(QStringLiteral("PXFormatVersion"), kFormatVersion);
    coder.encodeString(m_strSymbol);
    coder.encodeInt(m_nExamPaperID);
    coder.encodeString(m_strExamPaperTitle);
    coder.encodeObjectArray(KeyedArchiver::objects(m_arrayQuestionsInfo));
    coder.encodeString(m_strMemo);
}

void ExamPaperInfo::initWithCoder(KeyedUnarchiver &coder)
{
    // The version is read by its key before the unkeyed values, which are then taken in the order
    // encodeWithCoder wrote them. Version 0, or anything above kFormatVersion, is refused.
    const qint64 version = coder.decodeInt(QStringLiteral("PXFormatVersion"));
    if (coder.failed())
        return;
    if (version < 1 || version > kFormatVersion)
        return coder.fail(QStringLiteral("format version %1 is not known").arg(version));
    const QString symbol = coder.decodeString();
    const qint64 id = coder.decodeInt();
    const QString title = coder.decodeString();
    auto pages = coder.decodeArrayOfClass<QuestionSetView>();
    const QString memo = coder.decodeString();
    // Nothing is stored until every value has been read and checked, so a failed read leaves the
    // object as it was.
    if (coder.failed())
        return;
    if (id < INT32_MIN || id > INT32_MAX)
        return coder.fail(QStringLiteral("exam-paper ID out of range"));
    // Each page pointer is compared with every earlier one: for pages A, B, A the third entry is
    // replaced by a copy of A.
    for (qsizetype i = 0; i < pages.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (pages[i] == pages[j])
                pages[i] = pages[i]->copy(); // one page listed twice becomes two pages
    m_strSymbol = symbol;
    m_nExamPaperID = int(id);
    m_strExamPaperTitle = title.isNull() ? QStringLiteral("") : title;
    m_arrayQuestionsInfo = pages;
    m_strMemo = memo.isNull() ? QStringLiteral("") : memo;
}
