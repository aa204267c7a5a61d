// pollix-pptx-template OUTPUT: writes "template.pptx", the ready-made question slides that the
// template picker copies into a teacher's deck, slide n for template n:
//   0 true or false, 1 cloze and short answer, 2 to 13 the choice layouts (options and
//   columns), 14 to 50 the rating scales with their choices.
// Every slide carries the named shapes of a question slide. The question's settings ("mode",
// "answer", "mark", ...) and the exam ID and memo sit beside the slide, outside the area that is
// shown, where the teacher can still see and edit them in an office program.
#include "core/authoring/TemplateData.h"
#include "core/presentation/QuestionSlideFormat.h"
#include "platform/disk/AtomicFile.h"
#include "platform/office/PptxPresentation.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// English Metric Units per inch, the unit of every DrawingML offset and extent below; the slide
// width works out to 13.33 inches.
constexpr qint64 kInch = 914400;
constexpr qint64 kSlideWidth = 12192000;

// One shape to be written as a p:sp element, with position and size in EMU and the text size in
// hundredths of a point, so the default 1800 is 18 pt.
struct Box
{
    QString name;
    QString text;
    qint64 x = 0, y = 0, w = 0, h = 0;
    int size = 1800;
    bool bold = false;
    QString geometry = QStringLiteral("rect");
    QString fill;  // empty: none
    QString line;  // empty: none
    QString colour = QStringLiteral("000000");
    QString align = QStringLiteral("l");
    QString anchor = QStringLiteral("ctr");
};

// An empty colour gives an explicit noFill, so the shape shows no fill or outline rather than
// whatever the theme would supply.
QString fillXml(const QString &rgb)
{
    return rgb.isEmpty() ? QStringLiteral("<a:noFill/>") : QStringLiteral("<a:solidFill><a:srgbClr val=\"%1\"/></a:solidFill>").arg(rgb);
}

// Builds one shape from a Box; the caller must pass an id that is unique on the slide. Only the
// name and text are HTML-escaped, while geometry, anchor, alignment and colours go in as given.
QString shapeXml(int id, const Box &b)
{
    const QString runProps = QStringLiteral("lang=\"en-US\" sz=\"%1\" b=\"%2\" dirty=\"0\"><a:solidFill><a:srgbClr val=\"%3\"/>"
                                            "</a:solidFill><a:latin typeface=\"Arial\"/><a:cs typeface=\"Arial\"/>")
                                 .arg(b.size)
                                 .arg(b.bold ? 1 : 0)
                                 .arg(b.colour);
    // An empty text still writes endParaRPr with the same font, size and colour, so whatever the
    // teacher types later takes this formatting.
    const QString paragraph = b.text.isEmpty()
                                  ? QStringLiteral("<a:endParaRPr %1</a:endParaRPr>").arg(runProps)
                                  : QStringLiteral("<a:r><a:rPr %1</a:rPr><a:t>%2</a:t></a:r>").arg(runProps, b.text.toHtmlEscaped());
    // Outlines are 12700 EMU, which is 1 pt, wide.
    const QString line = b.line.isEmpty() ? QStringLiteral("<a:ln><a:noFill/></a:ln>")
                                          : QStringLiteral("<a:ln w=\"12700\">%1</a:ln>").arg(fillXml(b.line));
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>"
                          "<p:spPr><a:xfrm><a:off x=\"%3\" y=\"%4\"/><a:ext cx=\"%5\" cy=\"%6\"/></a:xfrm>"
                          "<a:prstGeom prst=\"%7\"><a:avLst/></a:prstGeom>%8%9</p:spPr>"
                          "<p:txBody><a:bodyPr wrap=\"square\" lIns=\"91440\" tIns=\"45720\" rIns=\"91440\" bIns=\"45720\" "
                          "anchor=\"%10\"><a:normAutofit/></a:bodyPr><a:lstStyle/><a:p><a:pPr algn=\"%11\"/>%12</a:p></p:txBody></p:sp>")
        .arg(id)
        .arg(b.name.toHtmlEscaped())
        .arg(b.x)
        .arg(b.y)
        .arg(b.w)
        .arg(b.h)
        .arg(b.geometry, fillXml(b.fill), line, b.anchor, b.align, paragraph);
}

// One slide to generate. The number of options fixes how many option shapes it gets, and their
// texts may stay empty.
struct Template
{
    QString title;
    QStringList options; // one entry per option shape (texts may be empty)
    int columns = 1;
    int type = 0;       // question type written to "mode"
    int activity = 0;   // the editor's activity index written to "activity_mode"
};

// Returns the shapes in the order option box then letter oval for each option. A template with no
// options, such as cloze, gets none.
QList<Box> optionBoxes(const Template &t)
{
    QList<Box> out;
    const int n = int(t.options.size());
    if (n == 0)
        return out;
    const qint64 left = kInch * 6 / 10, top = kInch * 21 / 10;
    const qint64 width = kSlideWidth - 2 * left, height = kInch * 5;
    const qint64 gap = kInch * 3 / 10;
    // Options fill the grid column by column. With 10 options in 2 columns there are 5 rows, so A
    // to E sit on the left and F to J on the right.
    const int rows = (n + t.columns - 1) / t.columns;
    // Rows are at most 0.95 inch tall and shrink only when more than five rows must fit in the 5
    // inch area. For example, 7 rows in one column give 4572000 / 7 = 653142 EMU each.
    const qint64 rowHeight = qMin(kInch * 95 / 100, height / rows);
    const qint64 cellWidth = (width - (t.columns - 1) * gap) / t.columns;
    // The oval is 0.6 inch across unless the row is too short. At 7 rows it becomes 653142 -
    // 137160 = 515982 EMU.
    const qint64 mark = qMin(rowHeight - kInch * 15 / 100, kInch * 6 / 10);
    for (int k = 0; k < n; ++k) {
        const int column = k / rows, row = k % rows;
        const qint64 x = left + column * (cellWidth + gap), y = top + row * rowHeight;
        Box option;
        option.name = QStringLiteral("Option") + QChar(u'A' + k);
        option.text = t.options.at(k);
        // The option box starts after the oval plus a 0.15 inch gap, so the two never overlap.
        option.x = x + mark + kInch * 15 / 100;
        option.y = y;
        option.w = cellWidth - mark - kInch * 15 / 100;
        option.h = rowHeight - kInch * 15 / 100;
        // Full-height rows (0.95 inch ≥ 0.8 inch) get 24 pt text. Rows squeezed by six or more
        // rows drop to 20 pt.
        option.size = rowHeight >= kInch * 8 / 10 ? 2400 : 2000;
        option.geometry = QStringLiteral("roundRect");
        option.fill = QStringLiteral("EEF3FB");
        option.line = QStringLiteral("9DB3E0");
        option.colour = QStringLiteral("1F1F1F");
        Box oval;
        // The true-or-false marks are "Oval 3" and "Oval 5"; the others follow that count.
        oval.name = QStringLiteral("Oval %1").arg(2 * k + 3);
        oval.text = QString(QChar(u'A' + k));
        oval.x = x;
        // Centres the oval vertically against the option box rather than the full row.
        oval.y = y + (option.h - mark) / 2;
        oval.w = mark;
        oval.h = mark;
        oval.size = 2000;
        oval.bold = true;
        oval.geometry = QStringLiteral("ellipse");
        oval.fill = QStringLiteral("4472C4");
        oval.colour = QStringLiteral("FFFFFF");
        oval.align = QStringLiteral("ctr");
        out << option << oval;
    }
    return out;
}

// Assembles the complete slide part: the title, then the option shapes, then one small labelled
// box per question setting.
QByteArray slideXml(const Template &t)
{
    QList<Box> boxes;
    Box title;
    title.name = QStringLiteral("Qu_Title");
    title.text = t.title;
    title.x = kInch / 2;
    title.y = kInch * 35 / 100;
    title.w = kSlideWidth - kInch;
    title.h = kInch * 15 / 10;
    title.size = 3200;
    title.bold = true;
    title.colour = QStringLiteral("1F3864");
    boxes << title << optionBoxes(t);

    // Each setting becomes a box named after the key and holding its default value. The empty
    // answer, ID and Memo boxes are left for the teacher to fill in.
    const QList<std::pair<QString, QString>> settings{
        {QStringLiteral("mode"), QuestionSlideFormat::questionTypeText(t.type)},
        {QStringLiteral("activity_mode"), QuestionSlideFormat::activityText(t.activity)},
        {QStringLiteral("level"), QuestionSlideFormat::levelText(0)},
        {QStringLiteral("answer"), QString()},
        {QStringLiteral("mark"), QStringLiteral("10")},
        {QStringLiteral("time"), QStringLiteral("30")},
        {QStringLiteral("deducemark"), QStringLiteral("10")},
        {QStringLiteral("rushtime"), QStringLiteral("30")},
        {QStringLiteral("standard"), QStringLiteral("_&#")},
        {QStringLiteral("ID"), QString()},
        {QStringLiteral("Memo"), QString()}};
    // The eleven setting boxes stack 0.4 inch apart from 0.2 inch down, so the last one starts at
    // 4.2 inch.
    qint64 y = kInch / 5;
    for (const auto &[name, text] : settings) {
        Box b;
        b.name = name;
        b.text = text;
        // A quarter inch past the right slide edge, so the setting boxes are never shown in a
        // slideshow.
        b.x = kSlideWidth + kInch / 4;
        b.y = y;
        b.w = kInch * 5 / 2;
        b.h = kInch * 35 / 100;
        b.size = 1200;
        b.line = QStringLiteral("BFBFBF");
        b.colour = QStringLiteral("404040");
        y += kInch * 4 / 10;
        boxes << b;
    }

    QString shapes;
    // Shape ids start at 2 because the spTree group below already takes id 1.
    int id = 2;
    for (const Box &b : std::as_const(boxes))
        shapes += shapeXml(id++, b);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                          "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
                          "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm>"
                          "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/>"
                          "</a:xfrm></p:grpSpPr>%1</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>")
        .arg(shapes)
        .toUtf8();
}

// The list order is the template number, so the first two entries and the twelve layouts must stay
// ahead of the rating scales.
QList<Template> templates()
{
    const QString question = QStringLiteral("Type your question here");
    QList<Template> out;
    // True or false gets two fixed option texts. The cloze and short-answer template has no
    // options, so its slide holds only the title and settings.
    out << Template{question, {QStringLiteral("True"), QStringLiteral("False")}, 1, 5, 0};
    out << Template{question, {}, 1, 2, 0};
    // The choice layouts, index 2 to 13: options and columns.
    const QList<std::pair<int, int>> layouts{{2, 2}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {5, 1},
                                             {6, 1}, {6, 2}, {7, 1}, {8, 2}, {9, 2}, {10, 2}};
    for (const auto &[options, columns] : layouts) {
        QStringList empty;
        for (int k = 0; k < options; ++k)
            empty << QString();
        out << Template{question, empty, columns, 0, 0};
    }
    // Each rating scale uses its own name as the slide title and its choices as option texts.
    // Scales with more than five choices are split into two columns.
    for (const TemplateData::Scale &scale : TemplateData::ratingScales())
        out << Template{QString::fromUtf8(scale.name), scale.choices, scale.choices.size() > 5 ? 2 : 1, 0, 3};
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An option is never taken for the file to write ("--help" once became a deck of that name).
    if (argc != 2 || argv[1][0] == '-') {
        const bool help = argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0);
        std::fprintf(help ? stdout : stderr, "usage: pollix-pptx-template OUTPUT\n");
        return help ? 0 : 2;
    }
    // Every template slide is pasted onto the blank master layout through rId1. Generation stops
    // at the first slide that fails, and the reason is printed.
    std::unique_ptr<PptxPresentation> deck = PptxPresentation::createBlank();
    QString why;
    for (const Template &t : templates()) {
        PptxPresentation::SlideCopy slide;
        slide.slideXml = slideXml(t);
        slide.layoutType = QStringLiteral("blank");
        slide.layoutRelId = QStringLiteral("rId1");
        if (!deck->pasteSlide(slide, &why)) {
            std::fprintf(stderr, "pollix-pptx-template: %s\n", qPrintable(why));
            return 1;
        }
    }
    // The deck is saved only if it passes the consistency check, and either failure exits 1 with
    // its reason.
    if (!deck->checkConsistency(&why) || !deck->saveFile(QString::fromLocal8Bit(argv[1]), &why)) {
        std::fprintf(stderr, "pollix-pptx-template: %s\n", qPrintable(why));
        return 1;
    }
    return 0;
}
