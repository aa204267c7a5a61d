#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which rooms make which system calls (SystemCallNames), read from what the compiler made of the
// sources rather than from their text: every form of a call (an operator before it, in
// parentheses, its address taken or handed to std::invoke, a macro, a name the text check does not
// list) leaves the object a symbol it refers to. An object does not tell whether its call is made
// through Uninterrupted::call (the wrapper's loop is compiled into the caller); the text check
// (BareSystemCalls) tells that in the rooms that own the calls. Code compiled out in this build
// (#if) is not seen.
namespace SystemCallObjects {

struct Object
{
    QString source; // below the checkout: "src/platform/disk/FolderHandle.cpp"
    QString file;   // the object, absolute
    QStringList symbols; // those it refers to and does not define
    QStringList defined;
};

// A room of src ("platform/disk", "core/app") and the calls it may make, and why.
struct Owner
{
    QString room;
    QStringList calls;
    QString reason;
};

struct Stray
{
    QString source;
    QString call;
    int line = 0; // where the text shows it; 0 where the object alone does
};

// The objects that the build folder's compile lines make of the sources in and below folder of the
// checkout at sourceDir, in source order, with the symbols each refers to (read by nm). None, with
// why, when the build lists no such source, one's object is not there, or nm cannot read them.
std::optional<QList<Object>> objectsOf(const QString &buildDir, const QString &sourceDir, const QString &folder, QString *why);

// "platform/disk" for "src/platform/disk/Any/File.cpp"; empty for a file of the program itself.
QString roomOf(const QString &source);

// Each call an object refers to that no owner of its room may make, in source and call order.
QList<Stray> strays(const QList<Object> &objects, const QList<Owner> &owners);

// The calls that an object refers to and its room owns, read in the text of its source and of the
// header of its name beside it: each mention outside Uninterrupted::call (BareSystemCalls; a bare
// name is the system's unless a function of C++ the object defines or calls shares it), and each
// call the text shows inside the wrapper nowhere (made in a form the text does not tell there: a
// name the file's own functions share, called bare; a name the preprocessor makes).
QList<Stray> unwrappedInText(const QList<Object> &objects, const QList<Owner> &owners, const QString &sourceDir);

// The names of the list that functions of C++ the object defines or refers to bear ("read" for a
// SerialPort::read), in name order.
QStringList namesOfItsOwn(const Object &object);

// The calls of the list an object refers to, in name order.
QStringList callsOf(const Object &object);

QString describe(const Stray &stray);

} // namespace SystemCallObjects
