/*
 * Writes a tree of KeyedArchiveObjects as a binary property list in the NSKeyedArchiver layout.
 * Everything goes into a flat $objects array whose slot 0 holds "$null": objects, class
 * descriptions, strings, numbers and data each take one slot, and other entries refer to them by
 * UID. archivedData encodes the root, which appends everything it reaches, then wraps the array
 * with $archiver, $version and $top. While an object encodes itself, a stack of frames holds that
 * object's dictionary and its count of unkeyed values, so each encode call writes into the
 * innermost object. Strings, integers, class chains and identity objects are looked up in hash
 * tables before a slot is added; reals, data and arrays are appended each time.
 */
#include "KeyedArchiver.h"

#include <QLocale>

#include <plist/plist.h>

#include <cstdlib>

namespace {
// Shortest text that reads back to the same double, so 0.1 is written as 0.1 and not as
// 0.10000000000000001.
QString number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}
} // namespace

KeyedArchiver::KeyedArchiver()
{
    m_objects = plist_new_array();
    // Slot 0 is the null entry, which is why UID 0 stands for a missing object or string.
    append(plist_new_string("$null"));
}

KeyedArchiver::~KeyedArchiver()
{
    // archivedData hands the array to the archive and clears m_objects, so the archive frees it
    // and this does not.
    plist_free(static_cast<plist_t>(m_objects));
}

QByteArray KeyedArchiver::archivedData(const KeyedArchiveObject &root)
{
    KeyedArchiver coder;
    // Encoding the root fills $objects with everything it reaches; its UID becomes $top's "root".
    const quint64 rootUid = coder.objectUid(&root);

    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(rootUid));
    plist_t archive = plist_new_dict();
    plist_dict_set_item(archive, "$version", plist_new_uint(100000));
    plist_dict_set_item(archive, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive, "$top", top);
    plist_dict_set_item(archive, "$objects", static_cast<plist_t>(coder.m_objects));
    coder.m_objects = nullptr; // now owned by archive

    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(archive, &bytes, &length);
    // When bytes is null the result is an empty QByteArray.
    QByteArray out(bytes, bytes ? int(length) : 0);
    free(bytes);
    plist_free(archive);
    return out;
}

QString KeyedArchiver::stringFromRect(const QRectF &r)
{
    // Example: a rect at (1, 2) sized 3.5 by 4 becomes "{{1, 2}, {3.5, 4}}".
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

quint64 KeyedArchiver::append(Node node)
{
    plist_array_append_item(static_cast<plist_t>(m_objects), static_cast<plist_t>(node));
    // UIDs are positions in $objects, so the index returned is the slot the node has just taken.
    return m_count++;
}

KeyedArchiver::Node KeyedArchiver::uid(quint64 index)
{
    return plist_new_uid(index);
}

QString KeyedArchiver::nextKey()
{
    Frame &f = m_stack.back();
    // Unkeyed values get the keys $0, $1 and so on in write order, separately for each object.
    return QStringLiteral("$%1").arg(f.nextUnkeyed++);
}

void KeyedArchiver::put(const QString &key, Node value)
{
    if (m_stack.empty()) { // only objects have values; nothing to attach a stray value to
        plist_free(static_cast<plist_t>(value));
        return;
    }
    plist_dict_set_item(static_cast<plist_t>(m_stack.back().dict), key.toUtf8().constData(),
                        static_cast<plist_t>(value));
}

// The whole chain joined by newlines is the key, so two chains that start with the same name still
// get separate entries.
quint64 KeyedArchiver::classUid(const QStringList &chain)
{
    const QString key = chain.join(QLatin1Char('\n'));
    auto it = m_classUids.constFind(key);
    if (it != m_classUids.constEnd())
        return *it;
    plist_t dict = plist_new_dict();
    // $classname is the most derived name, which comes first in the chain.
    plist_dict_set_item(dict, "$classname", plist_new_string(chain.value(0).toUtf8().constData()));
    plist_t classes = plist_new_array();
    for (const QString &name : chain)
        plist_array_append_item(classes, plist_new_string(name.toUtf8().constData()));
    plist_dict_set_item(dict, "$classes", classes);
    const quint64 id = append(dict);
    m_classUids.insert(key, id);
    return id;
}

quint64 KeyedArchiver::objectUid(const KeyedArchiveObject *object, bool identity)
{
    if (!object)
        return 0;
    // With identity false the object gets a new slot on every call, even when it has been encoded
    // before.
    if (identity) {
        auto it = m_objectUids.constFind(object);
        if (it != m_objectUids.constEnd())
            return *it;
    }
    plist_t dict = plist_new_dict();
    const quint64 id = append(dict);
    if (identity)
        m_objectUids.insert(object, id); // before the values, so that cycles refer back to it
    plist_dict_set_item(dict, "$class", plist_new_uid(classUid(object->archiveClassNames())));
    // The pushed frame sends nested encode calls into this object's dictionary; popping it hands
    // them back to the parent.
    m_stack.push_back(Frame{dict, 0});
    object->encodeWithCoder(*this);
    m_stack.pop_back();
    return id;
}

quint64 KeyedArchiver::stringUid(const QString &text)
{
    // A null string is written as UID 0, the null slot; an empty but non-null string gets a slot
    // of its own.
    if (text.isNull())
        return 0;
    auto it = m_stringUids.constFind(text);
    if (it != m_stringUids.constEnd())
        return *it;
    const quint64 id = append(plist_new_string(text.toUtf8().constData()));
    m_stringUids.insert(text, id);
    return id;
}

quint64 KeyedArchiver::intUid(qint64 value)
{
    auto it = m_intUids.constFind(value);
    if (it != m_intUids.constEnd())
        return *it;
    // A negative value is stored by its unsigned bit pattern, so -1 becomes 0xFFFFFFFFFFFFFFFF.
    const quint64 id = append(plist_new_uint(quint64(value)));
    m_intUids.insert(value, id);
    return id;
}

quint64 KeyedArchiver::realUid(double value)
{
    // Reals are never shared: each call appends a new slot.
    return append(plist_new_real(value));
}

quint64 KeyedArchiver::dataUid(const QByteArray &data)
{
    return append(plist_new_data(data.constData(), quint64(data.size())));
}

quint64 KeyedArchiver::arrayUid(const QList<quint64> &items)
{
    plist_t dict = plist_new_dict();
    // The array takes its slot before its class, so a new class description comes after it in
    // $objects.
    const quint64 id = append(dict);
    plist_dict_set_item(dict, "$class",
                        plist_new_uid(classUid({QStringLiteral("NSArray"), QStringLiteral("NSObject")})));
    plist_t list = plist_new_array();
    for (quint64 item : items)
        plist_array_append_item(list, plist_new_uid(item));
    plist_dict_set_item(dict, "NS.objects", list);
    return id;
}

// Each unkeyed form takes the next $n key and passes on to its keyed form.
void KeyedArchiver::encodeObject(const KeyedArchiveObject *object) { encodeObject(nextKey(), object); }
void KeyedArchiver::encodeString(const QString &text) { encodeString(nextKey(), text); }
void KeyedArchiver::encodeInt(qint64 value) { encodeInt(nextKey(), value); }
void KeyedArchiver::encodeReal(double value) { encodeReal(nextKey(), value); }
void KeyedArchiver::encodeData(const QByteArray &data) { encodeData(nextKey(), data); }
void KeyedArchiver::encodeRect(const QRectF &rect) { encodeRect(nextKey(), rect); }
// UID 0 points at the null slot.
void KeyedArchiver::encodeNil() { put(nextKey(), uid(0)); }

void KeyedArchiver::encodeObjectArray(const QList<const KeyedArchiveObject *> &objects)
{
    encodeObjectArray(nextKey(), objects);
}

void KeyedArchiver::encodeIntArray(const QList<qint64> &values)
{
    const QString key = nextKey();
    QList<quint64> items;
    for (qint64 v : values)
        items.append(intUid(v));
    // Integers in the array share slots with single encodeInt values of the same number.
    put(key, uid(arrayUid(items)));
}

void KeyedArchiver::encodeObject(const QString &key, const KeyedArchiveObject *object)
{
    // The object's own values go into its own dictionary; take the id first.
    const quint64 id = objectUid(object);
    put(key, uid(id));
}

void KeyedArchiver::encodeString(const QString &key, const QString &text)
{
    put(key, uid(stringUid(text)));
}

void KeyedArchiver::encodeInt(const QString &key, qint64 value)
{
    put(key, uid(intUid(value)));
}

void KeyedArchiver::encodeReal(const QString &key, double value)
{
    put(key, uid(realUid(value)));
}

void KeyedArchiver::encodeData(const QString &key, const QByteArray &data)
{
    put(key, uid(dataUid(data)));
}

void KeyedArchiver::encodeRect(const QString &key, const QRectF &rect)
{
    // A rect is stored as a string directly in the object's dictionary, not as a slot of its own.
    put(key, plist_new_string(stringFromRect(rect).toUtf8().constData()));
}

void KeyedArchiver::encodeObjectArray(const QString &key, const QList<const KeyedArchiveObject *> &objects)
{
    QList<quint64> items;
    for (const KeyedArchiveObject *o : objects)
        items.append(objectUid(o));
    put(key, uid(arrayUid(items)));
}

void KeyedArchiver::encodeValueObject(const KeyedArchiveObject &object)
{
    encodeValueObject(nextKey(), object);
}

void KeyedArchiver::encodeValueObject(const QString &key, const KeyedArchiveObject &object)
{
    // Without identity, this object gets a slot of its own even if it was encoded before.
    const quint64 id = objectUid(&object, false);
    put(key, uid(id));
}

void KeyedArchiver::encodeValueObjectArray(const QString &key, const QList<const KeyedArchiveObject *> &objects)
{
    QList<quint64> items;
    for (const KeyedArchiveObject *o : objects)
        items.append(objectUid(o, false));
    // Each element is written as its own copy, as in encodeValueObject.
    put(key, uid(arrayUid(items)));
}
