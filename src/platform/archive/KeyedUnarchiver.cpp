/*
 * Reads a keyed archive back into objects. unarchive checks the binary property list's trailer and
 * nesting without recursion, parses it with libplist, checks the archive dictionary and its nil
 * entry, then decodes the root. Each object is built by a factory from the class table and fills
 * itself through initWithCoder, which calls the decode methods. Those read from the dictionary on
 * top of m_stack, numbering unkeyed values "$0", "$1", ... per frame. Every reference goes through
 * resolve, which bounds-checks the UID, and decoded objects are cached by index in m_decoded, so
 * shared references and cycles give one object. The first fault, recorded by fail, makes every
 * later call return an empty value.
 */
#include "KeyedUnarchiver.h"

#include <QRegularExpression>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// Limit on objects being decoded inside one another (frames on m_stack), checked in objectAtIndex;
// it is separate from the container limit applied to the raw bytes before parsing.
constexpr size_t kMaxDepth = 256;

// Turns the opaque Node pointers the class stores back into libplist handles.
plist_t node(void *n)
{
    return static_cast<plist_t>(n);
}

// The items of a property-list array in order. Walked with an iterator: indexed access into a
// libplist array is linear, which made reading large files quadratic.
std::vector<void *> arrayNodes(plist_t array)
{
    std::vector<void *> out;
    out.reserve(plist_array_get_size(array));
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    if (!iter)
        return out;
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(array, iter, &item);
        // A null item marks the end of the array.
        if (!item)
            break;
        out.push_back(item);
    }
    // The iterator was allocated by libplist and is released here with free.
    free(iter);
    return out;
}

// An entry counts as a class dictionary when it is a dictionary holding "$classname"; callers
// check that the name is a string.
bool isClassDictionary(plist_t dict)
{
    return PLIST_IS_DICT(dict) && plist_dict_get_item(dict, "$classname");
}

// Reads size bytes as an unsigned big-endian integer, the form the binary property list uses for
// counts and offsets; e.g. bytes 01 2C give 300. Callers keep size at most 8, so the value fits.
quint64 bigEndian(const uchar *p, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The property-list parser follows nested arrays and dictionaries by recursion, without a
// limit: a small file of a few hundred thousand nested arrays overflows the stack. A keyed
// archive nests only a few levels (the archive, "$objects", an entry, its lists), so the
// object table is walked here first, without recursion, and anything deeper than
// kMaxContainerDepth, or not laid out as a binary property list, is refused before parsing.
constexpr int kMaxContainerDepth = 32;

bool containersNestShallowly(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint64 size = quint64(bytes.size());
    // Too short to hold the 8-byte header and the 32-byte trailer.
    if (size < 8 + 32)
        return false;
    const uchar *trailer = data + size - 32;
    // Trailer layout: byte 6 is the width of each offset-table entry and byte 7 the width of each
    // object reference, followed by three 8-byte fields: the object count, the top object's index
    // and the offset table's position.
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 count = bigEndian(trailer + 8, 8);
    const quint64 top = bigEndian(trailer + 16, 8);
    const quint64 tableAt = bigEndian(trailer + 24, 8);
    const quint64 end = size - 32;
    // Each bound is checked before any read, so later accesses stay inside bytes; the table must
    // hold count entries of offsetSize bytes between tableAt and end, tested by division so the
    // product cannot overflow.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || count > end
        || top >= count || tableAt >= end || (end - tableAt) / quint64(offsetSize) < count)
        return false;

    // The references held by container object i (none for other kinds); false when malformed.
    auto children = [&](quint64 i, std::vector<quint64> &out) {
        out.clear();
        // Offset of object i in the file; it must lie after the header and before the offset
        // table.
        const quint64 at = bigEndian(data + tableAt + i * quint64(offsetSize), offsetSize);
        if (at < 8 || at >= tableAt)
            return false;
        const uchar marker = data[at];
        // The marker's high nibble is the object kind: 0xA arrays, 0xC sets, 0xD dictionaries;
        // every other kind holds no references and yields an empty list.
        const int kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        // The low nibble is the item count, and 0xF means the count follows as an integer object
        // whose marker 0x1n gives its width as 2^n bytes, n at most 3; e.g. 0x11 then 01 2C gives
        // 300 items.
        quint64 items = marker & 0x0f;
        quint64 refsAt = at + 1;
        if (items == 0x0f) {
            if (refsAt >= tableAt || (data[refsAt] >> 4) != 0x1 || (data[refsAt] & 0x0f) > 3)
                return false;
            const int intSize = 1 << (data[refsAt] & 0x0f);
            if (refsAt + 1 + quint64(intSize) > tableAt)
                return false;
            items = bigEndian(data + refsAt + 1, intSize);
            refsAt += 1 + quint64(intSize);
        }
        // A dictionary stores all its key references and then all its value references, so it
        // holds twice as many.
        const quint64 refs = kind == 0xD ? 2 * items : items;
        // Division keeps refs * refSize from overflowing while checking that the references end
        // before the offset table.
        if (refs > (tableAt - refsAt) / quint64(refSize))
            return false;
        out.reserve(size_t(refs));
        for (quint64 k = 0; k < refs; ++k) {
            const quint64 ref = bigEndian(data + refsAt + k * quint64(refSize), refSize);
            // A reference must name one of the count objects.
            if (ref >= count)
                return false;
            out.push_back(ref);
        }
        return true;
    };

    // Depth-first from the top object with an explicit stack. The parser walks a shared
    // container once per reference, so what counts is the longest chain of references: each
    // container's height is worked out once and a chain longer than the limit is refused, as is
    // a container that refers back to itself.
    constexpr int kOpen = -1, kUnseen = 0;
    // Per-object state: kUnseen, kOpen while the object is on the stack, or its finished height,
    // which is at least 1.
    std::vector<int> height(size_t(count), kUnseen);
    // Each frame holds a container's id, its references, the next one to visit and the tallest
    // height found below it plus one; leaves count as height 1.
    struct Frame { quint64 id; std::vector<quint64> refs; size_t next = 0; int height = 1; };
    std::vector<Frame> stack(1);
    stack.back().id = top;
    if (!children(top, stack.back().refs))
        return false;
    height[size_t(top)] = kOpen;
    while (!stack.empty()) {
        Frame &f = stack.back();
        // All references visited: the height is final, so it is recorded and passed to the parent
        // as h + 1.
        if (f.next == f.refs.size()) {
            const int h = f.height;
            height[size_t(f.id)] = h;
            stack.pop_back();
            if (!stack.empty())
                stack.back().height = std::max(stack.back().height, h + 1);
            // E.g. a chain of 33 nested arrays gives the top a height of 33 and is refused.
            if (h > kMaxContainerDepth)
                return false;
            continue;
        }
        const quint64 child = f.refs[f.next++];
        const int known = height[size_t(child)];
        // A reference to a container still open on the stack is a cycle.
        if (known == kOpen)
            return false;
        // Already finished: its height is reused instead of walking the shared container again.
        if (known > 0) {
            f.height = std::max(f.height, known + 1);
            continue;
        }
        Frame next;
        next.id = child;
        if (!children(child, next.refs))
            return false;
        // The explicit stack is kept within the same limit, so its memory stays bounded however
        // long a chain is.
        if (int(stack.size()) >= kMaxContainerDepth)
            return false;
        height[size_t(child)] = kOpen;
        stack.push_back(std::move(next));
    }
    return true;
}
} // namespace

// The class table maps "$classname" strings to factories; only classes listed there can be built.
KeyedUnarchiver::KeyedUnarchiver(ClassTable classes) : m_classes(std::move(classes)) {}

KeyedUnarchiver::~KeyedUnarchiver()
{
    // Drops the decoded objects first, then frees the parsed tree, which owns every node
    // referenced by m_objects.
    m_decoded.clear();
    if (m_archive)
        plist_free(node(m_archive));
}

// Only the first fault is kept and later messages are ignored, so errorString names the cause
// rather than a consequence.
void KeyedUnarchiver::fail(const QString &why)
{
    if (!m_failed) {
        m_failed = true;
        m_error = why;
    }
}

KeyedArchiveObjectPtr KeyedUnarchiver::unarchive(const QByteArray &bytes)
{
    // A binary property list starts with "bplist00" and ends with a 32-byte trailer.
    if (bytes.size() < 8 + 32 || !bytes.startsWith("bplist00")) {
        fail(QStringLiteral("not a binary property list"));
        return {};
    }
    // Nesting is checked on the raw bytes before libplist parses them recursively.
    if (!containersNestShallowly(bytes)) {
        fail(QStringLiteral("damaged property list"));
        return {};
    }
    plist_t archive = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &archive);
    if (!archive) {
        fail(QStringLiteral("damaged property list"));
        return {};
    }
    // Stored before the remaining checks so the destructor frees the tree on every later return.
    m_archive = archive;
    if (!PLIST_IS_DICT(archive)) {
        fail(QStringLiteral("no archive dictionary"));
        return {};
    }
    plist_t archiver = plist_dict_get_item(archive, "$archiver");
    plist_t objects = plist_dict_get_item(archive, "$objects");
    plist_t top = plist_dict_get_item(archive, "$top");
    if (!PLIST_IS_STRING(archiver) || plist_string_val_compare(archiver, "NSKeyedArchiver") != 0
        || !PLIST_IS_ARRAY(objects) || !PLIST_IS_DICT(top)) {
        fail(QStringLiteral("not a keyed archive"));
        return {};
    }
    // The object table is copied into a vector so a UID indexes it in constant time.
    m_objects = arrayNodes(objects);
    // Entry 0 must be the "$null" string, because UID 0 stands for nil throughout.
    if (m_objects.empty() || !PLIST_IS_STRING(node(m_objects[0]))
        || plist_string_val_compare(node(m_objects[0]), "$null") != 0) {
        fail(QStringLiteral("archive without its nil entry"));
        return {};
    }
    plist_t root = plist_dict_get_item(top, "root");
    if (!PLIST_IS_UID(root)) {
        fail(QStringLiteral("archive without a root"));
        return {};
    }
    // Decoding the root decodes every object it reaches; a fault anywhere below makes the whole
    // result null.
    KeyedArchiveObjectPtr result = objectAt(root);
    if (!result)
        fail(QStringLiteral("nil root"));
    if (m_failed)
        return {};
    return result;
}

// Turns a UID node into the object-table entry it names and, when asked, its index; UID 0 yields
// the "$null" entry, which callers treat as nil.
KeyedUnarchiver::Node KeyedUnarchiver::resolve(Node uidNode, quint64 *index)
{
    if (m_failed)
        return nullptr;
    if (!PLIST_IS_UID(node(uidNode))) {
        fail(QStringLiteral("a reference was expected"));
        return nullptr;
    }
    uint64_t i = 0;
    plist_get_uid_val(node(uidNode), &i);
    if (i >= m_objects.size()) {
        fail(QStringLiteral("reference out of range"));
        return nullptr;
    }
    if (index)
        *index = i;
    return m_objects[size_t(i)];
}

KeyedArchiveObjectPtr KeyedUnarchiver::objectAt(Node uidNode)
{
    quint64 index = 0;
    if (!resolve(uidNode, &index))
        return {};
    return objectAtIndex(index);
}

KeyedArchiveObjectPtr KeyedUnarchiver::objectAtIndex(quint64 index)
{
    // Index 0 is nil and returns null without a fault.
    if (m_failed || index == 0 || index >= m_objects.size())
        return {};
    plist_t dict = node(m_objects[size_t(index)]);
    // A cached index returns the same shared object, which is how shared references and cycles
    // resolve.
    auto done = m_decoded.constFind(index);
    if (done != m_decoded.constEnd())
        return *done;
    // Only dictionaries can be objects; a string or number entry referenced as an object is a
    // fault.
    if (!PLIST_IS_DICT(dict)) {
        fail(QStringLiteral("an object was expected"));
        return {};
    }
    // Bounds recursion through initWithCoder, since each nested object adds one frame.
    if (m_stack.size() >= kMaxDepth) {
        fail(QStringLiteral("objects nested too deeply"));
        return {};
    }
    plist_t classRef = plist_dict_get_item(dict, "$class");
    quint64 classIndex = 0;
    plist_t classDict = node(resolve(classRef, &classIndex));
    if (!classDict || !isClassDictionary(classDict)) {
        fail(QStringLiteral("object without a class"));
        return {};
    }
    plist_t nameNode = plist_dict_get_item(classDict, "$classname");
    if (!PLIST_IS_STRING(nameNode)) {
        fail(QStringLiteral("class without a name"));
        return {};
    }
    char *name = nullptr;
    plist_get_string_val(nameNode, &name);
    const QString className = QString::fromUtf8(name);
    free(name);
    // Only the class name is looked up; the "$classes" chain is not consulted.
    auto factory = m_classes.constFind(className);
    if (factory == m_classes.constEnd()) {
        fail(QStringLiteral("unknown class %1").arg(className));
        return {};
    }
    KeyedArchiveObjectPtr object = (*factory)();
    m_decoded.insert(index, object); // before its values: a cycle back to it finds it
    // The new frame makes this dictionary the source of initWithCoder's decode calls, with unkeyed
    // numbering starting at "$0".
    m_stack.push_back(Frame{dict, 0});
    object->initWithCoder(*this);
    m_stack.pop_back();
    // A fault inside initWithCoder discards the object here, though it remains in m_decoded.
    if (m_failed)
        return {};
    return object;
}

// Returns the table indices in an NSArray or NSMutableArray dictionary's "NS.objects"; nil gives
// an empty list with *wasNil set, so callers can tell nil from an empty array. Indices are
// bounds-checked, but their kinds are left to the caller.
QList<quint64> KeyedUnarchiver::arrayItems(Node uidNode, bool *wasNil)
{
    if (wasNil)
        *wasNil = false;
    quint64 index = 0;
    plist_t dict = node(resolve(uidNode, &index));
    if (!dict)
        return {};
    if (index == 0) {
        if (wasNil)
            *wasNil = true;
        return {};
    }
    plist_t items = PLIST_IS_DICT(dict) ? plist_dict_get_item(dict, "NS.objects") : nullptr;
    plist_t classDict = PLIST_IS_DICT(dict) ? node(resolve(plist_dict_get_item(dict, "$class"), nullptr)) : nullptr;
    plist_t nameNode = classDict && isClassDictionary(classDict) ? plist_dict_get_item(classDict, "$classname") : nullptr;
    if (!PLIST_IS_ARRAY(items) || !PLIST_IS_STRING(nameNode)
        || (plist_string_val_compare(nameNode, "NSArray") != 0
            && plist_string_val_compare(nameNode, "NSMutableArray") != 0)) {
        fail(QStringLiteral("an array was expected"));
        return {};
    }
    QList<quint64> out;
    for (Node entry : arrayNodes(items)) {
        quint64 item = 0;
        // resolve has recorded the fault; the partial list is discarded on return.
        if (!resolve(entry, &item))
            break;
        out.append(item);
    }
    return m_failed ? QList<quint64>() : out;
}

QString KeyedUnarchiver::nextKey()
{
    // Unkeyed values are keyed "$0", "$1", ... by a per-frame counter that advances on each call,
    // even when the value turns out to be missing.
    if (m_stack.empty())
        return QString();
    return QStringLiteral("$%1").arg(m_stack.back().nextUnkeyed++);
}

// Unlike valueForKey, an absent key is not a fault, so optional values can be probed first.
bool KeyedUnarchiver::containsValueForKey(const QString &key) const
{
    return !m_stack.empty()
           && plist_dict_get_item(node(m_stack.back().dict), key.toUtf8().constData()) != nullptr;
}

// Every decode goes through here; a missing key is a fault, so an optional key should be checked
// with containsValueForKey.
KeyedUnarchiver::Node KeyedUnarchiver::valueForKey(const QString &key)
{
    if (m_failed || m_stack.empty())
        return nullptr;
    plist_t value = plist_dict_get_item(node(m_stack.back().dict), key.toUtf8().constData());
    if (!value)
        fail(QStringLiteral("missing value %1").arg(key));
    return value;
}

KeyedArchiveObjectPtr KeyedUnarchiver::decodeObject() { return decodeObject(nextKey()); }
QString KeyedUnarchiver::decodeString() { return decodeString(nextKey()); }
qint64 KeyedUnarchiver::decodeInt() { return decodeInt(nextKey()); }
double KeyedUnarchiver::decodeReal() { return decodeReal(nextKey()); }
QByteArray KeyedUnarchiver::decodeData() { return decodeData(nextKey()); }
QRectF KeyedUnarchiver::decodeRect() { return decodeRect(nextKey()); }

QList<KeyedArchiveObjectPtr> KeyedUnarchiver::decodeObjectArray(bool *wasNil)
{
    return decodeObjectArray(nextKey(), wasNil);
}

QList<qint64> KeyedUnarchiver::decodeIntArray()
{
    Node value = valueForKey(nextKey());
    QList<qint64> out;
    if (!value)
        return out;
    // Items must be unsigned integer entries; each becomes one qint64, in order.
    for (quint64 item : arrayItems(value, nullptr)) {
        plist_t n = node(m_objects[size_t(item)]);
        if (!PLIST_IS_UINT(n)) {
            fail(QStringLiteral("a number was expected"));
            return {};
        }
        uint64_t v = 0;
        plist_get_uint_val(n, &v);
        out.append(qint64(v));
    }
    return out;
}

KeyedArchiveObjectPtr KeyedUnarchiver::decodeObject(const QString &key)
{
    Node value = valueForKey(key);
    return value ? objectAt(value) : KeyedArchiveObjectPtr();
}

KeyedUnarchiver::Node KeyedUnarchiver::referencedValue(const QString &key)
{
    Node value = valueForKey(key);
    quint64 index = 0;
    Node n = value ? resolve(value, &index) : nullptr;
    // UID 0 gives null, so decodeString and decodeData return empty values for nil without a
    // fault.
    return index == 0 ? nullptr : n;
}

QString KeyedUnarchiver::decodeString(const QString &key)
{
    plist_t n = node(referencedValue(key));
    if (!n)
        return QString();
    if (!PLIST_IS_STRING(n)) {
        fail(QStringLiteral("a string was expected"));
        return QString();
    }
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(n, &length);
    return QString::fromUtf8(text, qsizetype(length));
}

// The key holds a UID to a number entry; booleans read as 1 or 0, and nil gives 0 without a fault.
qint64 KeyedUnarchiver::decodeInt(const QString &key)
{
    Node value = valueForKey(key);
    plist_t n = value ? node(resolve(value, nullptr)) : nullptr;
    if (!n)
        return 0;
    if (PLIST_IS_UINT(n)) {
        uint64_t v = 0;
        plist_get_uint_val(n, &v);
        return qint64(v);
    }
    if (PLIST_IS_BOOLEAN(n))
        return plist_bool_val_is_true(n) ? 1 : 0;
    fail(QStringLiteral("a number was expected"));
    return 0;
}

double KeyedUnarchiver::decodeReal(const QString &key)
{
    Node value = valueForKey(key);
    plist_t n = value ? node(resolve(value, nullptr)) : nullptr;
    if (!n)
        return 0;
    if (PLIST_IS_REAL(n)) {
        double v = 0;
        plist_get_real_val(n, &v);
        return v;
    }
    // Whole numbers are accepted too, so an entry of 3 reads as 3.0.
    if (PLIST_IS_UINT(n)) {
        uint64_t v = 0;
        plist_get_uint_val(n, &v);
        return double(qint64(v));
    }
    fail(QStringLiteral("a number was expected"));
    return 0;
}

QByteArray KeyedUnarchiver::decodeData(const QString &key)
{
    plist_t n = node(referencedValue(key));
    if (!n)
        return QByteArray();
    if (!PLIST_IS_DATA(n)) {
        fail(QStringLiteral("data was expected"));
        return QByteArray();
    }
    uint64_t length = 0;
    const char *bytes = plist_get_data_ptr(n, &length);
    return QByteArray(bytes, qsizetype(length));
}

QRectF KeyedUnarchiver::decodeRect(const QString &key)
{
    // Rectangles are stored inline as a string under the key, not behind a UID, so the value is
    // read directly.
    plist_t n = node(valueForKey(key));
    if (!n)
        return QRectF();
    QRectF rect;
    uint64_t length = 0;
    const char *text = PLIST_IS_STRING(n) ? plist_get_string_ptr(n, &length) : nullptr;
    if (!text || !rectFromString(QString::fromUtf8(text, qsizetype(length)), &rect)) {
        fail(QStringLiteral("a rectangle was expected"));
        return QRectF();
    }
    return rect;
}

QList<KeyedArchiveObjectPtr> KeyedUnarchiver::decodeObjectArray(const QString &key, bool *wasNil)
{
    Node value = valueForKey(key);
    QList<KeyedArchiveObjectPtr> out;
    if (!value)
        return out;
    for (quint64 item : arrayItems(value, wasNil)) {
        // Items must be objects; an array inside an array is refused by objectAtIndex, so
        // arrays cannot recurse into themselves.
        KeyedArchiveObjectPtr object = objectAtIndex(item);
        if (m_failed)
            return {};
        // objectAtIndex returns null for index 0 without failing, so nil items are refused here.
        if (!object) {
            fail(QStringLiteral("nil inside an array"));
            return {};
        }
        out.append(object);
    }
    return out;
}

bool KeyedUnarchiver::rectFromString(const QString &text, QRectF *rect)
{
    // Accepts only "{{x, y}, {width, height}}" with optional spaces; e.g. "{{0, 10.5}, {320,
    // 240}}" gives x 0, y 10.5, width 320 and height 240.
    static const QRegularExpression re(QStringLiteral(
        R"(^\{\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\}$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = m.captured(i + 1).toDouble(&ok);
        // The character class also admits text such as "1.2.3" or "e", so each capture must still
        // convert to a finite number.
        if (!ok || !qIsFinite(v[i]))
            return false;
    }
    *rect = QRectF(v[0], v[1], v[2], v[3]);
    return true;
}
