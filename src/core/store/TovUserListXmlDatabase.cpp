/*
 * Keeps the login accounts of one XML file in memory behind a recursive mutex, and each public
 * method holds it for its whole run. loadUserList makes sure the file exists, parses it and
 * rebuilds the list, recording in m_trouble and m_troubleReason why the list may differ from the
 * file. updateUser reads the file again, edits the matching Teacher element, writes the whole
 * document back, and only then rebuilds the list from what it wrote. appendTeacher and
 * userFromNode are the two ends of one element layout, so a field added to one needs adding to the
 * other.
 */
#include "TovUserListXmlDatabase.h"

#include "core/store/GlobalFunctions.h"
#include "platform/base/Log.h"

#include <QFile>

#include <pugixml.hpp>

#include <algorithm>

namespace {

// Each account is one element of this name directly under the root, whatever the root is called;
// usersIn and updateUser look only at these children.
const char *const kTeacher = "Teacher";

// Writes all ten fields as child text elements; the three flags are stored as 0 or 1, so a false
// isLogin becomes "0".
void appendTeacher(pugi::xml_node root, const UserEntity &u)
{
    pugi::xml_node t = root.append_child(kTeacher);
    const auto put = [&t](const char *tag, const QString &value) { GlobalFunctions::appendTextChild(t, tag, value); };
    put("UserName", u.name());
    put("Password", u.password());
    put("FirstName", u.firstName());
    put("LastName", u.lastName());
    put("Title", u.title());
    put("Subject", u.subject());
    put("IsLogin", QString::number(int(u.isLogin())));
    put("IsRemember", QString::number(int(u.isRemember())));
    put("PathInfo", u.pathInfo());
    put("IsDelete", QString::number(int(u.isDelete())));
}

// The reverse of appendTeacher: any flag whose text reads as a nonzero integer is true, so "2"
// counts like "1".
UserEntity userFromNode(const pugi::xml_node &t)
{
    UserEntity u;
    u.setName(GlobalFunctions::getValueByTagName(QStringLiteral("UserName"), t));
    u.setPassword(GlobalFunctions::getValueByTagName(QStringLiteral("Password"), t));
    u.setFirstName(GlobalFunctions::getValueByTagName(QStringLiteral("FirstName"), t));
    u.setLastName(GlobalFunctions::getValueByTagName(QStringLiteral("LastName"), t));
    u.setTitle(GlobalFunctions::getValueByTagName(QStringLiteral("Title"), t));
    u.setSubject(GlobalFunctions::getValueByTagName(QStringLiteral("Subject"), t));
    u.setPathInfo(GlobalFunctions::getValueByTagName(QStringLiteral("PathInfo"), t));
    u.setIsLogin(GlobalFunctions::intValue(GlobalFunctions::getValueByTagName(QStringLiteral("IsLogin"), t)) != 0);
    u.setIsRemember(GlobalFunctions::intValue(GlobalFunctions::getValueByTagName(QStringLiteral("IsRemember"), t)) != 0);
    u.setIsDelete(GlobalFunctions::intValue(GlobalFunctions::getValueByTagName(QStringLiteral("IsDelete"), t)) != 0);
    return u;
}

} // namespace

TovUserListXmlDatabase *TovUserListXmlDatabase::sharedUI()
{
    return Singleton<TovUserListXmlDatabase>::instance();
}

// The path is fixed once here, and the list is loaded at construction, so the first sharedUI()
// call already touches the disk.
TovUserListXmlDatabase::TovUserListXmlDatabase()
{
    m_filePath = GlobalFunctions::pathInDataFolder(QString::fromLatin1(kFileName));
    PollixLog(QStringLiteral("The login accounts are read from %1").arg(m_filePath));
    loadUserList();
}

QByteArray TovUserListXmlDatabase::builtInContent()
{
    pugi::xml_document doc;
    // The built-in account is a default-constructed UserEntity, the file's only Teacher element.
    appendTeacher(GlobalFunctions::createRoot(doc, "ArrayOfTeacher", false), UserEntity());
    return GlobalFunctions::xmlData(doc);
}

bool TovUserListXmlDatabase::createXmlFileAtPath(const QString &path, QString *errorText)
{
    return GlobalFunctions::createQXmlFileAtPath(path, builtInContent(), errorText);
}

bool TovUserListXmlDatabase::ensureFile(bool *created, QString *errorText) const
{
    // Cleared first, so a caller never sees a true left over from an earlier call.
    if (created)
        *created = false;
    // An existing file counts as good here even when it cannot be parsed; loadDocument finds that
    // out.
    if (QFile::exists(m_filePath))
        return true;
    if (!createXmlFileAtPath(m_filePath, errorText))
        return false;
    if (created)
        *created = true;
    return true;
}

bool TovUserListXmlDatabase::loadDocument(pugi::xml_document &doc, QString *errorText) const
{
    QString error;
    if (!GlobalFunctions::loadXmlFile(m_filePath, doc, &error)) {
        PollixLog(error);
        return GlobalFunctions::failWith(errorText, error);
    }
    // A file that parses but has no root element also fails, with no reason in errorText;
    // loadUserList then reports "no accounts in it".
    return bool(doc.document_element());
}

void TovUserListXmlDatabase::loadUserList()
{
    std::lock_guard lock(m_mutex);
    // Cleared before any step can fail, so an unreadable file leaves the list empty rather than
    // stale.
    m_userList.clear();
    m_trouble = Trouble::None;
    m_troubleReason.clear();
    QString why;
    if (!ensureFile(nullptr, &why)) {
        // The file would hold the built-in account alone, and it logs in without anything being
        // written; a change of the account cannot be kept.
        m_userList = {UserEntity()};
        m_trouble = Trouble::NotMade;
        m_troubleReason = why;
        return;
    }
    pugi::xml_document doc;
    if (!loadDocument(doc, &why)) {
        m_trouble = Trouble::Unreadable;
        m_troubleReason = why.isEmpty() ? QStringLiteral("no accounts in it") : why;
        return;
    }
    m_userList = usersIn(doc);
}

TovUserListXmlDatabase::Trouble TovUserListXmlDatabase::trouble() const
{
    std::lock_guard lock(m_mutex);
    return m_trouble;
}

QString TovUserListXmlDatabase::troubleReason() const
{
    std::lock_guard lock(m_mutex);
    return m_troubleReason;
}

QList<UserEntity> TovUserListXmlDatabase::usersIn(const pugi::xml_document &doc)
{
    QList<UserEntity> out;
    for (pugi::xml_node t : doc.document_element().children(kTeacher))
        out << userFromNode(t);
    return out;
}

bool TovUserListXmlDatabase::isValidUser(const UserEntity &user) const
{
    std::lock_guard lock(m_mutex);
    bool valid = false;
    for (const UserEntity &u : m_userList)
        if (u.name().compare(user.name(), Qt::CaseInsensitive) == 0 && u.password() == user.password())
            valid = true;
    return valid;
}

bool TovUserListXmlDatabase::updateUser(const QString &currentName, const QString &newName, const QString &newPassword,
                                        QString *errorText)
{
    std::lock_guard lock(m_mutex);
    bool created = false;
    if (!ensureFile(&created, errorText))
        return false;
    // The name is checked against the list in memory first, so an account that only the file holds
    // (added since the last load) is refused here.
    const bool known = std::any_of(m_userList.cbegin(), m_userList.cend(), [&](const UserEntity &u) {
        return u.name().compare(currentName, Qt::CaseInsensitive) == 0;
    });
    if (!known)
        return GlobalFunctions::failWith(errorText, QStringLiteral("%1 holds no account named %2").arg(m_filePath, currentName));

    pugi::xml_document doc;
    if (!loadDocument(doc, errorText))
        return false;
    // The account is found in the file by its name, so that a file with several accounts changes
    // the right one. A file just recreated holds only the built-in account, which then takes the
    // change the teacher asked for.
    pugi::xml_node target;
    for (pugi::xml_node t : doc.document_element().children(kTeacher)) {
        if (GlobalFunctions::getValueByTagName(QStringLiteral("UserName"), t).compare(currentName, Qt::CaseInsensitive) == 0) {
            target = t;
            break;
        }
    }
    // A file that ensureFile has just written holds only the default account, whose name need not
    // be currentName; its first Teacher element takes the change.
    if (!target && created)
        target = doc.document_element().child(kTeacher);
    // Changed by another program (another Pollix on the same data folder, say) since it was read.
    if (!target)
        return GlobalFunctions::failWith(errorText, QStringLiteral("%1 no longer holds the account %2: another program changed "
                                                                   "it since Pollix read it. Type the user name and password of an "
                                                                   "account it holds now")
                                                        .arg(m_filePath, currentName));
    GlobalFunctions::setValue(newName, QStringLiteral("UserName"), target);
    GlobalFunctions::setValue(newPassword, QStringLiteral("Password"), target);
    // The whole document is rewritten; if the write fails, the list and the trouble state stay as
    // they were.
    if (!GlobalFunctions::createQXmlFileAtPath(m_filePath, GlobalFunctions::xmlData(doc), errorText))
        return false;

    // Memory follows the file only once the file holds the change.
    m_userList = usersIn(doc);
    m_trouble = Trouble::None;
    m_troubleReason.clear();
    return true;
}

QList<UserEntity> TovUserListXmlDatabase::userList() const
{
    std::lock_guard lock(m_mutex);
    return m_userList;
}

void TovUserListXmlDatabase::setUserList(const QList<UserEntity> &list)
{
    std::lock_guard lock(m_mutex);
    // Replaces the list in memory only; nothing is written, and the next loadUserList discards it.
    m_userList = list;
}
