/*
 * Keeps the key test grid in one of two modes set by device type: 400 key entries by keypad id, or
 * a growing list of registered names numbered from 1. In registration mode a key is stored per
 * keypad and linked to the number that keypad registered last, and shownText joins the two.
 */
#include "KeyTestList.h"

KeyTestList::KeyTestList(int deviceType) : m_deviceType(deviceType)
{
    // Registration lists start empty and grow only through registerName.
    if (!isRegistration())
        m_keyValues = QStringList(kKeypadIds, QString());
}

int KeyTestList::pageCount() const
{
    return entryCount() <= 0 ? 1 : (entryCount() - 1) / kIdsPerPage + 1;
}

int KeyTestList::idAt(int page, int table, int row)
{
    // Example: page 2, table 3, row 4 gives 100 + 50 + 4 + 1 = 155, and pageOfId(155) gives 2.
    return kIdsPerPage * (page - 1) + kRowsPerTable * (table - 1) + row + 1;
}

int KeyTestList::pageOfId(int id)
{
    return id <= 0 ? 1 : (id - 1) / kIdsPerPage + 1;
}

QString KeyTestList::entryText(int id) const
{
    return id >= 1 && id <= entryCount() ? m_keyValues.at(id - 1) : QString();
}

bool KeyTestList::setEntry(int id, const QString &text)
{
    if (id < 1 || id > entryCount())
        return false;
    m_keyValues[id - 1] = text;
    return true;
}

void KeyTestList::clearEntries()
{
    for (QString &v : m_keyValues)
        v.clear();
}

int KeyTestList::registerName(const QByteArray &sent, int keypad)
{
    // indexOf gives -1 for new bytes, so number is 0 and the name is appended; repeated bytes keep
    // their first number.
    int number = int(m_sentNames.indexOf(sent)) + 1;
    if (number <= 0) {
        if (entryCount() >= kMaxRegistrations)
            return -1;
        m_keyValues.append(QString::fromUtf8(sent));
        m_sentNames.append(sent);
        number = entryCount();
    }
    if (keypad >= 0) {
        m_numberOfKeypad.insert(keypad, number);
        // A key pressed before the keypad registered shows beside the new number at once.
        if (m_keyOfKeypad.contains(keypad))
            m_keyOfNumber.insert(number, m_keyOfKeypad.value(keypad));
    }
    return number;
}

int KeyTestList::pressKey(int keypad, const QString &key)
{
    m_keyOfKeypad.insert(keypad, key);
    const int number = m_numberOfKeypad.value(keypad, 0);
    if (number > 0)
        m_keyOfNumber.insert(number, key);
    return number;
}

QString KeyTestList::shownText(int id) const
{
    const QString entry = entryText(id);
    const auto key = m_keyOfNumber.constFind(id);
    // In id mode only registerName fills m_numberOfKeypad, so no key is joined and the entry shows
    // alone.
    if (key == m_keyOfNumber.cend() || id > entryCount())
        return entry;
    return entry + QStringLiteral(": ") + *key;
}

void KeyTestList::reset()
{
    m_numberOfKeypad.clear();
    m_keyOfKeypad.clear();
    m_keyOfNumber.clear();
    if (isRegistration()) {
        m_keyValues.clear();
        m_sentNames.clear();
    } else
        clearEntries();
}

QString KeyTestList::keyText(uint8_t key)
{
    if (key == 'G')
        return QStringLiteral("Rush Quiz");
    return QString(QChar(key));
}

QString KeyTestList::teacherKeyName(uint8_t code)
{
    static const char *const names[] = {"Previous", "OK", "Run", "Result", "Report", "Start", "Stop", "Next", "F1", "F2"};
    if (code < 0x80 || code > 0x89)
        return QString();
    // Codes 0x80 to 0x89 index the table in order: 0x87 gives "Next".
    return QString::fromLatin1(names[code - 0x80]);
}
