/*
 * Holds an Office Open XML package in memory. load unpacks the zip into a map from part name to
 * bytes, keeping archive order, and reads Default types by extension and Override types by part
 * name from [Content_Types].xml. setPart, removePart and the relationship methods edit it; each
 * relationship call parses and rewrites the source's _rels part instead of caching it. toZip
 * writes a fresh [Content_Types].xml followed by the parts in order. removeUnreachableParts and
 * checkConsistency start from the package relationships at "/". minizip reads and writes through
 * callbacks over a QByteArray.
 */
#include "OpcPackage.h"

#include "platform/disk/AtomicFile.h"
#include "OoxmlXml.h"
#include "platform/disk/RegularFile.h"

#include <QFile>
#include <QSet>

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

// A part name with a leading slash, so it compares directly with the normalized entry names that
// load builds.
const char *const OpcPackage::kContentTypesPart = "/[Content_Types].xml";

namespace {

// Namespaces written on the generated Relationships and Types roots; writeRelationships registers
// kRelsType as the "rels" Default when none exists.
const char *const kPackageRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char *const kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
const QString kRelsType = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");

// A deck is text and a few pictures; a part or a package beyond these is refused as damaged
// rather than read into memory.
constexpr uLong kMaxPartSize = 256u * 1024 * 1024;
// The whole package is capped at 1 GiB. loadFile checks the file size against this cap, and load
// checks the running sum of declared entry sizes.
constexpr qint64 kMaxPackageSize = 1024ll * 1024 * 1024;
// Counted over every zip entry, folder entries included.
constexpr int kMaxParts = 20000;

// ---- minizip over a byte array ----

struct MemoryStream
{
    // The buffer being read or written. It belongs to the caller and must outlive the archive
    // handle.
    QByteArray *bytes = nullptr;
    qint64 pos = 0;
    // Set by an out-of-range seek and reported through memError; toZip also tests it.
    bool error = false;
};

// Name and mode are ignored. The opaque pointer is the MemoryStream, and returning it makes it the
// stream that every later callback receives.
voidpf ZCALLBACK memOpen(voidpf opaque, const char *, int) { return opaque; }

uLong ZCALLBACK memRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *s = static_cast<MemoryStream *>(stream);
    // A position at or past the end leaves nothing to read. With 100 bytes, pos 90 and size 64,
    // ten bytes are copied and pos becomes 100.
    const qint64 left = qMax<qint64>(0, s->bytes->size() - s->pos);
    const qint64 n = qMin<qint64>(left, qint64(size));
    if (n > 0)
        std::memcpy(buf, s->bytes->constData() + s->pos, size_t(n));
    s->pos += n;
    return uLong(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf stream, const void *buf, uLong size)
{
    auto *s = static_cast<MemoryStream *>(stream);
    const qint64 end = s->pos + qint64(size);
    // Writing past the end grows the buffer; a write after a seek back overwrites bytes in place.
    if (end > s->bytes->size())
        s->bytes->resize(end);
    std::memcpy(s->bytes->data() + s->pos, buf, size);
    s->pos = end;
    return size;
}

long ZCALLBACK memTell(voidpf, voidpf stream) { return long(static_cast<MemoryStream *>(stream)->pos); }

long ZCALLBACK memSeek(voidpf, voidpf stream, uLong offset, int origin)
{
    auto *s = static_cast<MemoryStream *>(stream);
    qint64 base = 0;
    // The base depends on origin: SET starts from 0, CUR from pos, END from the size. For example,
    // SEEK_END with offset 0 on 100 bytes puts pos at 100.
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->bytes->size();
    const qint64 to = base + qint64(offset);
    // An out-of-range target marks the stream failed and leaves pos unchanged.
    if (to < 0 || to > s->bytes->size() + 1) {
        s->error = true;
        return -1;
    }
    s->pos = to;
    return 0;
}

// There is nothing to release, because the buffer belongs to the caller.
int ZCALLBACK memClose(voidpf, voidpf) { return 0; }
int ZCALLBACK memError(voidpf, voidpf stream) { return static_cast<MemoryStream *>(stream)->error ? 1 : 0; }

zlib_filefunc_def memoryFunctions(MemoryStream *stream)
{
    zlib_filefunc_def f{};
    f.zopen_file = memOpen;
    f.zread_file = memRead;
    f.zwrite_file = memWrite;
    f.ztell_file = memTell;
    f.zseek_file = memSeek;
    f.zclose_file = memClose;
    f.zerror_file = memError;
    // The opaque pointer carries the stream into memOpen; the same table serves both unzip and
    // zip.
    f.opaque = stream;
    return f;
}

using OoxmlXml::localName;
using OoxmlXml::serialize;

bool parseXml(pugi::xml_document &doc, const QByteArray &bytes)
{
    return OoxmlXml::parse(doc, bytes);
}

QString extensionOf(const QString &partName)
{
    // "/ppt/media/image1.PNG" gives "png". "/ppt/_rels/.rels" gives "rels". A dot only in a folder
    // name, as in "/a.b/c", gives "". The result is lowercased to match the Default keys.
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    const int dot = partName.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? partName.mid(dot + 1).toLower() : QString();
}

QString folderOf(const QString &partName)
{
    // "/ppt/slides/slide1.xml" gives "/ppt/slides/"; a name with no slash gives "".
    return partName.left(partName.lastIndexOf(QLatin1Char('/')) + 1);
}

// "/a/b/../c" -> "/a/c"; a path that climbs above the root is kept as written, so that it
// names no part.
QString normalizedPath(const QString &path)
{
    QStringList out;
    for (const QString &piece : path.split(QLatin1Char('/'))) {
        // Empty and "." pieces are dropped, so "//ppt/./x.xml" gives "/ppt/x.xml" and an empty
        // path gives "/".
        if (piece.isEmpty() || piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            if (out.isEmpty())
                return path;
            out.removeLast();
        } else {
            out << piece;
        }
    }
    return QLatin1Char('/') + out.join(QLatin1Char('/'));
}

QString percentDecoded(const QString &s)
{
    // Only strings containing '%' are decoded, as UTF-8: "slide%201.xml" gives "slide 1.xml".
    return s.contains(QLatin1Char('%')) ? QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8())) : s;
}

bool isRelationshipPart(const QString &name)
{
    // True for "/_rels/.rels" and for "/ppt/slides/_rels/slide1.xml.rels". A ".rels" file outside
    // a _rels folder counts as an ordinary part.
    return name.endsWith(QLatin1String(".rels")) && name.contains(QLatin1String("/_rels/"));
}

} // namespace

bool OpcPackage::load(const QByteArray &zipBytes, QString *errorText)
{
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    // All state is cleared first, so nothing of an earlier package survives a call, even a failing
    // one.
    m_parts.clear();
    m_order.clear();
    m_defaults.clear();
    m_overrides.clear();

    // MemoryStream needs a mutable buffer. Reading only uses constData, so the copy shares
    // zipBytes' data rather than duplicating it.
    QByteArray bytes = zipBytes;
    MemoryStream stream{&bytes, 0, false};
    zlib_filefunc_def functions = memoryFunctions(&stream);
    // The name reaches only memOpen, which ignores it.
    unzFile zf = unzOpen2("package", &functions);
    if (!zf)
        return fail(QStringLiteral("not a zip archive"));
    // Closes the archive on every return below.
    std::unique_ptr<void, int (*)(unzFile)> closer(zf, unzClose);

    QByteArray contentTypes;
    bool haveContentTypes = false;
    qint64 total = 0;
    int count = 0;
    // Walks the entries in central directory order until minizip reports no next entry.
    for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
        if (++count > kMaxParts)
            return fail(QStringLiteral("too many entries"));
        unz_file_info info{};
        char name[2048];
        if (unzGetCurrentFileInfo(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(QStringLiteral("unreadable entry"));
        const QString entry = QString::fromUtf8(name);
        if (entry.endsWith(QLatin1Char('/')))
            continue;
        // Declared sizes are checked before anything is allocated, and the sum grows only for
        // entries that pass the per-part cap. For example, four 250 MiB entries add up to 1000 MiB
        // and load, while a fifth pushes the sum past 1024 MiB and fails.
        if (info.uncompressed_size > kMaxPartSize || (total += qint64(info.uncompressed_size)) > kMaxPackageSize)
            return fail(QStringLiteral("entry %1 is too large").arg(entry));
        QByteArray data;
        data.resize(qsizetype(info.uncompressed_size));
        if (unzOpenCurrentFile(zf) != UNZ_OK)
            return fail(QStringLiteral("entry %1 cannot be opened").arg(entry));
        // Empty entries skip the read. A read shorter than the declared size, or a failure when
        // closing the entry, rejects the package.
        const int n = data.isEmpty() ? 0 : unzReadCurrentFile(zf, data.data(), unsigned(data.size()));
        if (unzCloseCurrentFile(zf) != UNZ_OK || n != int(data.size()))
            return fail(QStringLiteral("entry %1 is damaged").arg(entry));
        // Zip names have no leading slash, so "ppt/slides/slide1.xml" becomes
        // "/ppt/slides/slide1.xml". Normalizing lets names that are written differently map to the
        // same part.
        const QString part = normalizedPath(QLatin1Char('/') + entry);
        // [Content_Types].xml stays out of m_parts and m_order; toZip writes a fresh one from the
        // parsed types.
        if (part == QLatin1String(kContentTypesPart)) {
            contentTypes = data;
            haveContentTypes = true;
        } else if (!m_parts.contains(part)) {
            m_order << part;
            m_parts.insert(part, data);
        }
    }
    if (!haveContentTypes)
        return fail(QStringLiteral("the package has no [Content_Types].xml"));
    return parseContentTypes(contentTypes, errorText);
}

bool OpcPackage::loadFile(const QString &path, QString *errorText)
{
    QFile f;
    if (!RegularFile::open(f, path, errorText))
        return false;
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (f.size() > kMaxPackageSize) {
        if (errorText)
            *errorText = QStringLiteral("the file is too large");
        return false;
    }
    return load(f.readAll(), errorText);
}

bool OpcPackage::parseContentTypes(const QByteArray &xml, QString *errorText)
{
    pugi::xml_document doc;
    if (!parseXml(doc, xml)) {
        if (errorText)
            *errorText = QStringLiteral("[Content_Types].xml is not well-formed");
        return false;
    }
    // Only Default and Override children of the root count, matched by local name. Extensions are
    // lowercased, and part names are decoded and normalized the same way load names parts, so
    // contentType lookups match. A missing attribute reads as "", and a repeated key keeps the
    // later entry.
    for (pugi::xml_node n : doc.document_element().children()) {
        const QString local = localName(n);
        if (local == QLatin1String("Default"))
            m_defaults.insert(QString::fromUtf8(n.attribute("Extension").value()).toLower(),
                              QString::fromUtf8(n.attribute("ContentType").value()));
        else if (local == QLatin1String("Override"))
            m_overrides.insert(normalizedPath(percentDecoded(QString::fromUtf8(n.attribute("PartName").value()))),
                               QString::fromUtf8(n.attribute("ContentType").value()));
    }
    return true;
}

QByteArray OpcPackage::contentTypesXml() const
{
    pugi::xml_document doc;
    OoxmlXml::startDocument(doc);
    pugi::xml_node types = doc.append_child("Types");
    types.append_attribute("xmlns") = kContentTypesNs;
    // Defaults are written in m_defaults' iteration order. Then comes an Override for each part in
    // m_order that has one; an override whose name is not in m_order is not written.
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it) {
        pugi::xml_node d = types.append_child("Default");
        d.append_attribute("Extension") = it.key().toUtf8().constData();
        d.append_attribute("ContentType") = it.value().toUtf8().constData();
    }
    for (const QString &name : m_order) {
        const auto it = m_overrides.constFind(name);
        if (it == m_overrides.cend())
            continue;
        pugi::xml_node o = types.append_child("Override");
        o.append_attribute("PartName") = name.toUtf8().constData();
        o.append_attribute("ContentType") = it.value().toUtf8().constData();
    }
    return serialize(doc);
}

QByteArray OpcPackage::toZip(QString *errorText) const
{
    QByteArray out;
    MemoryStream stream{&out, 0, false};
    zlib_filefunc_def functions = memoryFunctions(&stream);
    zipFile zf = zipOpen2("package", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zf) {
        if (errorText)
            *errorText = QStringLiteral("cannot start the archive");
        return QByteArray();
    }
    // Every entry gets the same fixed timestamp, so saving the same parts in the same order gives
    // the same bytes.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    auto add = [&](const QString &part, const QByteArray &data) {
        // Part names lose their leading slash to become zip entry names.
        const QByteArray name = part.mid(1).toUtf8();
        if (zipOpenNewFileInZip(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) != ZIP_OK)
            return false;
        // Empty parts are opened and closed without a write. The entry is closed even after a
        // failed write, and either failure makes add return false.
        const bool wrote = data.isEmpty() || zipWriteInFileInZip(zf, data.constData(), unsigned(data.size())) == ZIP_OK;
        return zipCloseFileInZip(zf) == ZIP_OK && wrote;
    };
    // Content types go first, then the parts in m_order; once ok is false, && skips the remaining
    // adds.
    bool ok = add(QLatin1String(kContentTypesPart), contentTypesXml());
    for (const QString &name : m_order)
        ok = ok && add(name, m_parts.value(name));
    // zipClose comes first in the chain, so it runs even after a failure. A bad seek recorded in
    // the stream also fails the save.
    ok = zipClose(zf, nullptr) == ZIP_OK && ok && !stream.error;
    if (!ok) {
        if (errorText)
            *errorText = QStringLiteral("the archive could not be written");
        return QByteArray();
    }
    return out;
}

bool OpcPackage::saveFile(const QString &path, QString *errorText) const
{
    const QByteArray bytes = toZip(errorText);
    // toZip returns empty bytes on failure, so the file is written only when the archive was
    // built.
    return !bytes.isEmpty() && AtomicFile::write(path, bytes, errorText);
}

void OpcPackage::setPart(const QString &name, const QByteArray &data, const QString &contentType)
{
    // New names go to the end of m_order; a replaced part keeps its place.
    if (!m_parts.contains(name))
        m_order << name;
    m_parts.insert(name, data);
    // With no content type given, the Default and Override entries are left as they are.
    if (contentType.isEmpty())
        return;
    // An override equal to the extension's Default is dropped. With Default png = image/png,
    // setting "/ppt/media/image3.png" as image/png leaves no Override.
    if (m_defaults.value(extensionOf(name)) == contentType)
        m_overrides.remove(name);
    else
        m_overrides.insert(name, contentType);
}

void OpcPackage::removePart(const QString &name)
{
    m_parts.remove(name);
    m_order.removeAll(name);
    m_overrides.remove(name);
    // The part's own relationship part goes with it. Relationships in other parts that target name
    // remain, and checkConsistency reports them.
    const QString rels = relationshipPartFor(name);
    m_parts.remove(rels);
    m_order.removeAll(rels);
    m_overrides.remove(rels);
}

QString OpcPackage::contentType(const QString &partName) const
{
    // Looks up the Override by part name first, then the Default by lowercased extension; empty
    // when neither exists.
    const auto it = m_overrides.constFind(partName);
    if (it != m_overrides.cend())
        return it.value();
    return m_defaults.value(extensionOf(partName));
}

void OpcPackage::setDefaultContentType(const QString &extension, const QString &contentType)
{
    m_defaults.insert(extension.toLower(), contentType);
}

QString OpcPackage::relationshipPartFor(const QString &sourcePart)
{
    // "" or "/" gives the package's own relationship part. Otherwise "/ppt/slides/slide1.xml"
    // gives "/ppt/slides/_rels/slide1.xml.rels".
    if (sourcePart.isEmpty() || sourcePart == QLatin1String("/"))
        return QStringLiteral("/_rels/.rels");
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    return sourcePart.left(slash + 1) + QStringLiteral("_rels/") + sourcePart.mid(slash + 1) + QStringLiteral(".rels");
}

QString OpcPackage::resolveTarget(const QString &sourcePart, const QString &target)
{
    // From "/ppt/slides/slide1.xml", "../media/image1.png" becomes
    // "/ppt/slides/../media/image1.png", which normalizes to "/ppt/media/image1.png". Targets from
    // the package root resolve against "/".
    const QString t = percentDecoded(target);
    if (t.startsWith(QLatin1Char('/')))
        return normalizedPath(t);
    const QString base = (sourcePart.isEmpty() || sourcePart == QLatin1String("/")) ? QStringLiteral("/") : folderOf(sourcePart);
    return normalizedPath(base + t);
}

QString OpcPackage::relativeTarget(const QString &sourcePart, const QString &targetPart)
{
    const QString base = (sourcePart.isEmpty() || sourcePart == QLatin1String("/")) ? QStringLiteral("/") : folderOf(sourcePart);
    QStringList from = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList to = targetPart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Shared leading folders are dropped, and to.size() > 1 always keeps the file name. From
    // "/ppt/slides/slide1.xml" to "/ppt/media/image1.png", "ppt" is shared and "slides" remains,
    // giving "../media/image1.png". A part in the same folder gives just its file name.
    while (!from.isEmpty() && to.size() > 1 && from.first() == to.first()) {
        from.removeFirst();
        to.removeFirst();
    }
    QStringList out;
    for (int i = 0; i < from.size(); ++i)
        out << QStringLiteral("..");
    out << to;
    return out.join(QLatin1Char('/'));
}

QList<OpcPackage::Relationship> OpcPackage::relationships(const QString &sourcePart) const
{
    QList<Relationship> out;
    // Parsed afresh on each call. A missing relationship part, or one that does not parse, gives
    // an empty list.
    const QString relsName = relationshipPartFor(sourcePart);
    const auto it = m_parts.constFind(relsName);
    if (it == m_parts.cend())
        return out;
    pugi::xml_document doc;
    if (!parseXml(doc, it.value()))
        return out;
    for (pugi::xml_node n : doc.document_element().children()) {
        if (localName(n) != QLatin1String("Relationship"))
            continue;
        Relationship r;
        r.id = QString::fromUtf8(n.attribute("Id").value());
        r.type = QString::fromUtf8(n.attribute("Type").value());
        r.target = QString::fromUtf8(n.attribute("Target").value());
        r.external = QString::fromUtf8(n.attribute("TargetMode").value()) == QLatin1String("External");
        // External targets are URIs, so targetPart is resolved only for internal ones.
        if (!r.external)
            r.targetPart = resolveTarget(sourcePart, r.target);
        out << r;
    }
    return out;
}

void OpcPackage::writeRelationships(const QString &sourcePart, const QList<Relationship> &rels)
{
    // Rewrites the whole relationship part from the list, in list order. Each Target is written as
    // given and targetPart is not used, so an empty list still writes an empty Relationships part.
    pugi::xml_document doc;
    OoxmlXml::startDocument(doc);
    pugi::xml_node root = doc.append_child("Relationships");
    root.append_attribute("xmlns") = kPackageRelationshipsNs;
    for (const Relationship &r : rels) {
        pugi::xml_node n = root.append_child("Relationship");
        n.append_attribute("Id") = r.id.toUtf8().constData();
        n.append_attribute("Type") = r.type.toUtf8().constData();
        n.append_attribute("Target") = r.target.toUtf8().constData();
        if (r.external)
            n.append_attribute("TargetMode") = "External";
    }
    // setPart below passes no content type, so a "rels" Default is added when missing to give the
    // part a type.
    if (!m_defaults.contains(QStringLiteral("rels")))
        m_defaults.insert(QStringLiteral("rels"), kRelsType);
    setPart(relationshipPartFor(sourcePart), serialize(doc));
}

QString OpcPackage::addRelationship(const QString &sourcePart, const QString &type, const QString &targetPart)
{
    QList<Relationship> rels = relationships(sourcePart);
    // The new id is one above the highest number after "rId", then onward past any taken id. For
    // example, rId1, rId3 and rIdx give rId4, since "x" converts to 0.
    int highest = 0;
    QSet<QString> used;
    for (const Relationship &r : rels) {
        used.insert(r.id);
        if (r.id.startsWith(QLatin1String("rId")))
            highest = qMax(highest, r.id.mid(3).toInt());
    }
    QString id;
    do
        id = QStringLiteral("rId%1").arg(++highest);
    while (used.contains(id));
    Relationship r;
    r.id = id;
    r.type = type;
    // Target is stored relative to the source's folder; whether targetPart exists is not checked.
    r.target = relativeTarget(sourcePart, targetPart);
    r.targetPart = targetPart;
    rels << r;
    writeRelationships(sourcePart, rels);
    return id;
}

bool OpcPackage::addRelationshipWithId(const QString &sourcePart, const Relationship &rel)
{
    QList<Relationship> rels = relationships(sourcePart);
    // A taken id refuses the relationship and leaves the part unwritten. Internal relationships
    // get Target recomputed from targetPart; external ones keep theirs.
    if (std::any_of(rels.cbegin(), rels.cend(), [&](const Relationship &r) { return r.id == rel.id; }))
        return false;
    Relationship r = rel;
    if (!r.external)
        r.target = relativeTarget(sourcePart, r.targetPart);
    rels << r;
    writeRelationships(sourcePart, rels);
    return true;
}

bool OpcPackage::removeRelationship(const QString &sourcePart, const QString &id)
{
    QList<Relationship> rels = relationships(sourcePart);
    const qsizetype before = rels.size();
    // Every relationship with that id is removed. When none is removed nothing is written;
    // removing the last one still writes an empty relationship part.
    rels.erase(std::remove_if(rels.begin(), rels.end(), [&](const Relationship &r) { return r.id == id; }), rels.end());
    if (rels.size() == before)
        return false;
    writeRelationships(sourcePart, rels);
    return true;
}

QString OpcPackage::uniquePartName(const QString &pattern) const
{
    for (int i = 1;; ++i) {
        // pattern holds %1. "/ppt/slides/slide%1.xml" gives the first number from 1 that no part
        // and no override uses.
        const QString name = pattern.arg(i);
        if (!m_parts.contains(name) && !m_overrides.contains(name))
            return name;
    }
}

QStringList OpcPackage::removeUnreachableParts()
{
    QSet<QString> reached;
    // Breadth first from the package root "/". Targets of internal relationships that exist as
    // parts are reached, their relationships are followed in turn, and each part is queued once.
    QList<QString> queue{QStringLiteral("/")};
    while (!queue.isEmpty()) {
        const QString source = queue.takeFirst();
        for (const Relationship &r : relationships(source)) {
            if (r.external || reached.contains(r.targetPart) || !m_parts.contains(r.targetPart))
                continue;
            reached.insert(r.targetPart);
            queue << r.targetPart;
        }
    }
    QStringList removed;
    // Iterates over a copy because removePart edits m_order; relationship parts are handled in the
    // next loop. The relationship part that removePart drops along with its source is not added to
    // the returned list.
    for (const QString &name : QStringList(m_order)) {
        if (isRelationshipPart(name) || reached.contains(name))
            continue;
        removePart(name);
        removed << name;
    }
    // Relationship parts whose source went away.
    for (const QString &name : QStringList(m_order)) {
        // "/_rels/.rels" belongs to the package root, which is never a part, so it is always kept.
        if (!isRelationshipPart(name) || name == QLatin1String("/_rels/.rels"))
            continue;
        const int cut = name.lastIndexOf(QLatin1String("/_rels/"));
        // The source name is rebuilt from the relationship part's name.
        // "/ppt/slides/_rels/slide9.xml.rels" has "/_rels/" at index 11, giving "/ppt/slides/"
        // plus "slide9.xml".
        const QString source = name.left(cut + 1) + name.mid(cut + 7).chopped(5);
        if (!m_parts.contains(source)) {
            removePart(name);
            removed << name;
        }
    }
    return removed;
}

bool OpcPackage::checkConsistency(QString *errorText) const
{
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    // Checks run in this order, and the first failure is reported: package relationships present,
    // every part typed, relationship parts well-formed, every Override naming a part, then ids and
    // targets per source.
    if (!m_parts.contains(QStringLiteral("/_rels/.rels")))
        return fail(QStringLiteral("the package has no relationships"));
    for (const QString &name : m_order) {
        if (contentType(name).isEmpty())
            return fail(QStringLiteral("%1 has no content type").arg(name));
        if (!isRelationshipPart(name))
            continue;
        pugi::xml_document doc;
        // relationships() turns an unparsable part into an empty list, so malformed XML has to be
        // caught here, where the id checks below would not see it.
        if (!parseXml(doc, m_parts.value(name)))
            return fail(QStringLiteral("%1 is not well-formed").arg(name));
    }
    for (auto it = m_overrides.cbegin(); it != m_overrides.cend(); ++it)
        if (!m_parts.contains(it.key()))
            return fail(QStringLiteral("the content type of %1 names a missing part").arg(it.key()));
    // The sources are the root and every part that is not itself a relationship part.
    QStringList sources{QStringLiteral("/")};
    for (const QString &name : m_order)
        if (!isRelationshipPart(name))
            sources << name;
    for (const QString &source : sources) {
        QSet<QString> ids;
        for (const Relationship &r : relationships(source)) {
            // Ids must be non-empty and unique within one source, and internal targets must name
            // an existing part.
            if (r.id.isEmpty() || ids.contains(r.id))
                return fail(QStringLiteral("%1 has a missing or repeated relationship id %2").arg(source, r.id));
            ids.insert(r.id);
            if (!r.external && !m_parts.contains(r.targetPart))
                return fail(QStringLiteral("%1 (%2) points at the missing part %3").arg(source, r.id, r.targetPart));
        }
    }
    return true;
}
