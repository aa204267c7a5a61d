/*
 * Checks that keyed archives round-trip a graph of Node objects, keeping shared children and
 * cycles as single objects. Damaged, foreign or overly deep archives must fail with a stated
 * reason. read decodes bytes through a class table of Node and NSColor and gives null on any
 * failure. edited parses good bytes with libplist, lets a test alter the archive dictionary or its
 * $objects array, then writes binary again. nestedArrays builds a binary property list by hand, so
 * that its nesting depth can exceed what the parser's recursion can take.
 */
#include "platform/archive/ArchivedColor.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>

namespace {

// A small graph node: a name, a number, an optional link (which may point back), a list of
// children and a few values of every kind.
class Node : public KeyedArchiveObject
{
public:
    QString name;
    qint64 number = 0;
    // Written from a plain pointer, read back into a weak_ptr. A link back to the root therefore
    // forms no shared_ptr cycle that would keep the read graph alive.
    const Node *link = nullptr;               // written
    std::weak_ptr<Node> readLink;             // read
    QList<std::shared_ptr<Node>> children;
    QList<QColor> colours;                    // written as value objects

    QStringList archiveClassNames() const override { return {"Node", "NSObject"}; }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        coder.encodeString(name);
        coder.encodeInt(number);
        coder.encodeObject(link);
        coder.encodeObjectArray(KeyedArchiver::objects(children));
        // refs points into values, so the vector must outlive encodeValueObjectArray below.
        QList<const KeyedArchiveObject *> refs;
        std::vector<ArchivedColor> values;
        values.reserve(size_t(colours.size()));
        for (const QColor &c : colours)
            values.emplace_back(c);
        for (const auto &v : values)
            refs.append(&v);
        coder.encodeValueObjectArray("colours", refs);
    }
    void initWithCoder(KeyedUnarchiver &coder) override
    {
        name = coder.decodeString();
        number = coder.decodeInt();
        // Decoding follows the same order as encodeWithCoder above, since neither side gives keys
        // except for colours.
        readLink = coder.decodeObjectOfClass<Node>();
        children = coder.decodeArrayOfClass<Node>();
        for (const auto &c : coder.decodeArrayOfClass<ArchivedColor>("colours"))
            colours.append(c->color());
    }
};

// Maps each class name found in an archive to a factory for a fresh object. Any other class name
// fails the read.
KeyedUnarchiver::ClassTable table()
{
    return {{"Node", [] { return std::make_shared<Node>(); }},
            {"NSColor", [] { return std::make_shared<ArchivedColor>(); }}};
}

std::shared_ptr<Node> read(const QByteArray &bytes, QString *why = nullptr)
{
    KeyedUnarchiver coder(table());
    auto root = std::dynamic_pointer_cast<Node>(coder.unarchive(bytes));
    if (why)
        *why = coder.errorString();
    // Returns null whenever the coder failed, even if unarchive had already built a root.
    return coder.failed() ? nullptr : root;
}

// Re-encodes an archive after changing it with edit (on the parsed property list).
QByteArray edited(const QByteArray &bytes, const std::function<void(plist_t archive, plist_t objects)> &edit)
{
    plist_t archive = nullptr;
    // The bytes are assumed to be a valid binary property list. The edits are made on the parsed
    // tree, then written again with plist_to_bin, whose buffer must be released with free.
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &archive);
    edit(archive, plist_dict_get_item(archive, "$objects"));
    char *out = nullptr;
    uint32_t len = 0;
    plist_to_bin(archive, &out, &len);
    QByteArray result(out, int(len));
    free(out);
    plist_free(archive);
    return result;
}

} // namespace

TEST(KeyedArchive, SharedObjectsAndCyclesKeepTheirIdentity)
{
    Node root, child, grandchild;
    root.name = "root";
    root.number = -3000000000LL;
    child.name = "child";
    grandchild.name = QString(); // nil
    grandchild.number = 7;
    // The no-op deleter lets a shared_ptr refer to a stack object without deleting it when the
    // last copy goes.
    child.children = {std::shared_ptr<Node>(&grandchild, [](Node *) {})};
    // The same child appears twice. After reading, both entries must be one object, not two
    // copies.
    root.children = {std::shared_ptr<Node>(&child, [](Node *) {}), std::shared_ptr<Node>(&child, [](Node *) {})};
    root.link = &root;         // a cycle through the root
    grandchild.link = &child;  // a cycle back up
    root.colours = {QColor(1, 2, 3, 4), QColor(250, 0, 0)};

    const QByteArray bytes = KeyedArchiver::archivedData(root);
    auto back = read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "root");
    EXPECT_EQ(back->number, -3000000000LL);
    EXPECT_EQ(back->readLink.lock(), back);
    ASSERT_EQ(back->children.size(), 2);
    EXPECT_EQ(back->children[0], back->children[1]) << "one object written once, read once";
    const auto &g = back->children[0]->children.at(0);
    EXPECT_TRUE(g->name.isNull());
    EXPECT_EQ(g->readLink.lock(), back->children[0]);
    EXPECT_EQ(back->colours, QList<QColor>({QColor(1, 2, 3, 4), QColor(250, 0, 0)}))
        << "value objects made at the same address stay distinct";
    back->readLink.reset();
}

TEST(KeyedArchive, MalformedArchivesFailCleanly)
{
    Node root;
    root.name = "n";
    const QByteArray good = KeyedArchiver::archivedData(root);
    ASSERT_TRUE(read(good));

    QString why;
    // A reference past the end of $objects.
    EXPECT_FALSE(read(edited(good, [](plist_t, plist_t objects) {
        // Starts from the last entry and moves to the last dictionary holding "$0", then points
        // that key at UID 9999, far past the end of $objects.
        plist_t dict = plist_array_get_item(objects, plist_array_get_size(objects) - 1);
        for (uint32_t i = 1; i < plist_array_get_size(objects); ++i)
            if (PLIST_IS_DICT(plist_array_get_item(objects, i)) && plist_dict_get_item(plist_array_get_item(objects, i), "$0"))
                dict = plist_array_get_item(objects, i);
        plist_dict_set_item(dict, "$0", plist_new_uid(9999));
    }), &why));
    EXPECT_EQ(why, "reference out of range");
    // A number where a string belongs.
    EXPECT_FALSE(read(edited(good, [](plist_t, plist_t objects) {
        // Replaces the root's name string "n" with the integer 5, so decodeString meets a number.
        for (uint32_t i = 1; i < plist_array_get_size(objects); ++i)
            if (PLIST_IS_STRING(plist_array_get_item(objects, i)) && plist_string_val_compare(plist_array_get_item(objects, i), "n") == 0)
                plist_array_set_item(objects, plist_new_uint(5), i);
    }), &why));
    EXPECT_EQ(why, "a string was expected");
    // Another archiver, a missing $null, an unknown class.
    EXPECT_FALSE(read(edited(good, [](plist_t archive, plist_t) {
        plist_dict_set_item(archive, "$archiver", plist_new_string("Other"));
    })));
    // Overwrites entry 0 of $objects, which must hold $null, with an ordinary string.
    EXPECT_FALSE(read(edited(good, [](plist_t, plist_t objects) { plist_array_set_item(objects, plist_new_string("x"), 0); })));
    // An empty class table knows no class, so even the good archive fails, with "unknown class".
    KeyedUnarchiver strict(KeyedUnarchiver::ClassTable{});
    EXPECT_FALSE(strict.unarchive(good));
    EXPECT_TRUE(strict.errorString().startsWith("unknown class"));
}

TEST(KeyedArchive, DeepChainsAreRefusedWithoutExhaustingTheStack)
{
    // A chain of 2000 single-child nodes is refused with a reason. The 100-node chain below still
    // reads, so the limit lies between these two depths.
    std::vector<Node> chain(2000);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i].children = {std::shared_ptr<Node>(&chain[i + 1], [](Node *) {})};
    QString why;
    EXPECT_FALSE(read(KeyedArchiver::archivedData(chain[0]), &why));
    EXPECT_EQ(why, "objects nested too deeply");
    std::vector<Node> shortChain(100);
    for (size_t i = 0; i + 1 < shortChain.size(); ++i)
        shortChain[i].children = {std::shared_ptr<Node>(&shortChain[i + 1], [](Node *) {})};
    EXPECT_TRUE(read(KeyedArchiver::archivedData(shortChain[0])));
}

// A binary property list of `levels` arrays, each holding the next (the last one empty), laid
// out by hand: objects, then the offset table, then the trailer.
QByteArray nestedArrays(quint32 levels)
{
    QByteArray out("bplist00");
    QList<quint32> offsets;
    auto be32 = [&out](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xff));
    };
    // Each object's offset is recorded before it is written. 0xA1 is a one-element array holding a
    // 4-byte reference to the next object; the last object, 0xA0, is an empty array.
    for (quint32 i = 0; i < levels; ++i) {
        offsets.append(quint32(out.size()));
        if (i + 1 < levels) {
            out.append(char(0xA1));
            be32(i + 1);
        } else {
            out.append(char(0xA0));
        }
    }
    const quint32 table = quint32(out.size());
    for (quint32 o : offsets)
        be32(o);
    // The trailer of a binary property list: six unused bytes, a 4-byte offset size and a 4-byte
    // reference size, then three 64-bit big-endian values. These are the object count, the top
    // object (0) and the offset table's position.
    out.append(QByteArray(6, '\0'));
    out.append(char(4)).append(char(4));
    for (quint64 v : {quint64(levels), quint64(0), quint64(table)}) {
        be32(quint32(v >> 32));
        be32(quint32(v));
    }
    return out;
}

TEST(KeyedArchive, DeeplyNestedPropertyListsAreRefusedBeforeParsing)
{
    // The property-list parser recurses once per level: this many levels overflow its stack.
    QString why;
    // Must be refused as damaged before the recursive parser is reached, rather than exhausting
    // its stack.
    EXPECT_FALSE(read(nestedArrays(300000), &why));
    EXPECT_EQ(why, "damaged property list");
    // A few levels are well-formed, merely no keyed archive.
    EXPECT_FALSE(read(nestedArrays(5), &why));
    EXPECT_EQ(why, "no archive dictionary");
}

TEST(KeyedArchive, RectanglesAsText)
{
    QRectF r;
    // The x, y, width and height go out in their shortest form: 1.5 stays 1.5 and 300.0 becomes
    // 300.
    EXPECT_EQ(KeyedArchiver::stringFromRect(QRectF(1.5, -2, 300, 0)), "{{1.5, -2}, {300, 0}}");
    ASSERT_TRUE(KeyedUnarchiver::rectFromString("{{1.5, -2}, {300, 0}}", &r));
    EXPECT_EQ(r, QRectF(1.5, -2, 300, 0));
    // Spaces are optional, and an exponent is accepted: 1e3 reads as width 1000.
    ASSERT_TRUE(KeyedUnarchiver::rectFromString("{{0,0},{1e3,2}}", &r));
    EXPECT_EQ(r.width(), 1000);
    // Each must be rejected: empty text, a missing height, a non-number, a trailing space, and
    // 1e999, which overflows a double.
    for (const char *bad : {"", "{{1, 2}, {3}}", "{{a, 2}, {3, 4}}", "{{1, 2}, {3, 4}} ", "{{1e999, 0}, {1, 1}}"})
        EXPECT_FALSE(KeyedUnarchiver::rectFromString(bad, &r)) << bad;
}
