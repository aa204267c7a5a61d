/*
 * A frameless, always-on-top tool window that lays a band across the top of the primary screen
 * with a scrolling copy of the run's student grid. follow copies an existing grid's students and
 * button states and then keeps adding what that grid adds. The band has three sizes: the bare
 * band, normal, and large, which grows with the number of students counted. While a question runs
 * and enough students are in, a one-second timer scrolls the grid row by row, down and back up.
 * The remaining methods pass keypad events straight to the inner grid.
 */
#include "PPTStudentLoginView.h"

#include "ui/run/StudentLoginView.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kBand = 20;
constexpr int kRowHeight = 40;
} // namespace

PPTStudentLoginView::PPTStudentLoginView(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PPTStudentLoginView"));
    setWindowTitle(QStringLiteral("Pollix"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x3a, 0x4a, 0x5e));
    setPalette(p);
    LoginSV = new QScrollArea(this);
    LoginSV->setObjectName(QStringLiteral("LoginSV"));
    LoginSV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LoginSV->setWidgetResizable(true);
    LoginSV->setFrameShape(QFrame::NoFrame);
    studentLoginView = new StudentLoginView;
    LoginSV->setWidget(studentLoginView);
    // Students reach the grid through the strip or straight from the run's grid handling: the
    // strip counts whatever its grid accepted.
    connect(studentLoginView, &StudentLoginView::studentAdded, this, [this] { ++m_nLoginStudentSum; });
    moveTimer = new QTimer(this);
    moveTimer->setInterval(1000);
    connect(moveTimer, &QTimer::timeout, this, &PPTStudentLoginView::startMove);
    // The window starts at the normal size.
    setWindowToNormal();
}

PPTStudentLoginView::~PPTStudentLoginView() = default;

void PPTStudentLoginView::follow(StudentLoginView *grid)
{
    studentLoginView->setLoginViewStyle(grid->style());
    for (const StudentInfo &s : grid->students())
        addAStudent(s.student());
    // Each button takes the other grid's colour, and its text when both grids have that button.
    const auto copyButton = [this, grid](int i) {
        studentLoginView->setButtonWithColor(i, grid->buttonColor(i));
        if (QPushButton *mine = studentLoginView->button(i); mine && grid->button(i))
            mine->setText(grid->button(i)->text());
    };
    for (int i = 0; i < grid->count(); ++i)
        copyButton(i);
    connect(grid, &StudentLoginView::studentAdded, this, [this](const StudentInClassPtr &s) { addAStudent(s); });
    connect(grid, &StudentLoginView::buttonChanged, this, copyButton);
}

QRect PPTStudentLoginView::screenRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
}

// The band sits at the top of the main screen; the grid fills it below its 20-point line.
void PPTStudentLoginView::setStrip(int windowHeight, int gridHeight)
{
    m_windowHeight = windowHeight;
    m_gridHeight = gridHeight;
    const QRect screen = screenRect();
    // The window spans the whole screen width at the given height; the grid starts 20 below the
    // top, so normal gives 125 with a grid ending at 20 + 105 = 125.
    setGeometry(screen.left(), screen.top(), screen.width(), windowHeight);
    setFixedSize(screen.width(), windowHeight);
    LoginSV->setGeometry(0, kBand, screen.width(), gridHeight);
    LoginSV->setVisible(gridHeight > 0);
}

void PPTStudentLoginView::fitToScreen()
{
    // Reapplies the stored heights at the current screen width.
    setStrip(m_windowHeight, m_gridHeight);
}

bool PPTStudentLoginView::setWindowToSmall()
{
    setStrip(kBand, 0);
    bInLagerState = false;
    return true;
}

bool PPTStudentLoginView::setWindowToNormal()
{
    setStrip(125, 105);
    bInLagerState = false;
    return true;
}

int PPTStudentLoginView::largeGridHeight(int students)
{
    // Integer division counts only full rows, and students beyond kLargeCap add no height.
    return qMin(students, kLargeCap) / kPerRow * kRowHeight;
}

bool PPTStudentLoginView::setWindowToLarge()
{
    // Below kLargeFrom students the size stays and false is returned.
    if (m_nLoginStudentSum < kLargeFrom)
        return false;
    const int h = largeGridHeight(m_nLoginStudentSum);
    // The window is 20 taller than the grid, which starts at 20, so the grid reaches the window's
    // foot.
    setStrip(h + 120, h + 100);
    // Up to the cap every row fits: the grid shows from its first row.
    if (m_nLoginStudentSum < kLargeCap)
        scrollTo(0);
    bInLagerState = true;
    return true;
}

void PPTStudentLoginView::setViewMove(bool on)
{
    // Paper Quiz and Homework keep the grid where the teacher put it.
    if (m_nLoginStudentSum < kLargeFrom || nMode == 1 || nMode == 2)
        return;
    // Starts at the row count rounded up times kRowStep, so the first tick scrolls to the foot and
    // turns back up.
    m_nMoveHeight = (m_nLoginStudentSum + kPerRow - 1) / kPerRow * kRowStep;
    if (on)
        moveTimer->start();
    else
        moveTimer->stop();
}

bool PPTStudentLoginView::isMoving() const
{
    return moveTimer->isActive();
}

void PPTStudentLoginView::startMove()
{
    // In the large size the grid does not scroll.
    if (m_nLoginStudentSum < kLargeFrom || bInLagerState)
        return;
    scrollTo(m_nMoveHeight);
    // Near the top (40 or less) the offset turns and grows again.
    if (m_nMoveHeight <= kRowHeight) {
        bMoveDown = false;
        m_nMoveHeight += kRowStep;
        return;
    }
    const int rows = m_nLoginStudentSum / kPerRow;
    // At or past the full rows the offset turns and shrinks; in between it keeps its course by
    // bMoveDown.
    if (m_nMoveHeight >= rows * kRowStep) {
        bMoveDown = true;
        m_nMoveHeight -= kRowStep;
    } else {
        m_nMoveHeight += bMoveDown ? -kRowStep : kRowStep;
    }
}

void PPTStudentLoginView::scrollTo(int offset)
{
    LoginSV->verticalScrollBar()->setValue(offset);
    m_scrolledTo = offset;
}

void PPTStudentLoginView::addAStudent(const StudentInClassPtr &student)
{
    studentLoginView->addAStudent(student);
}

void PPTStudentLoginView::clearStudentsAnswerCount()
{
    studentLoginView->clearStudentsAnswerCount();
}

bool PPTStudentLoginView::setStudent(int deviceNo, int group)
{
    return studentLoginView->setStudentChangedToGroup(deviceNo, group);
}

// Any nonzero state counts as set.
bool PPTStudentLoginView::setStudentPaperQuiz(int deviceNo, int questionNo, int state)
{
    return studentLoginView->setStudentPaperQuiz(deviceNo, questionNo, state != 0);
}

bool PPTStudentLoginView::setStudent(int deviceNo, int questionNo, int state)
{
    return studentLoginView->setStudent(deviceNo, questionNo, state != 0);
}

bool PPTStudentLoginView::setStudentPaperQuizAnswered(int deviceNo)
{
    return studentLoginView->setStudentPaperQuizAnswered(deviceNo);
}

void PPTStudentLoginView::setLoginViewTitle(const QString &title)
{
    studentLoginView->setLoginViewTitle(title);
}

bool PPTStudentLoginView::setStudentExited(int deviceNo)
{
    return studentLoginView->setStudentExited(deviceNo);
}

bool PPTStudentLoginView::setStudentAnswered(int deviceNo)
{
    return studentLoginView->setStudentAnswered(deviceNo);
}

void PPTStudentLoginView::setLoginViewStyle(int style)
{
    studentLoginView->setLoginViewStyle(style);
}

bool PPTStudentLoginView::setStudentRushAnswered(int deviceNo, bool result)
{
    return studentLoginView->setStudentRushAnswered(deviceNo, result);
}

void PPTStudentLoginView::setStudentsRush(int deviceNo)
{
    studentLoginView->setStudentRushed(deviceNo);
}

bool PPTStudentLoginView::setStudentEliminateAnswered(int deviceNo, bool result)
{
    return studentLoginView->setStudentEliminateAnswered(deviceNo, result);
}

void PPTStudentLoginView::setStudentEliminated()
{
    studentLoginView->setStudentEliminated();
}

bool PPTStudentLoginView::setStudentLogined(int deviceNo)
{
    return studentLoginView->setStudentLogined(deviceNo);
}

bool PPTStudentLoginView::setStudentsNormalInMultipleMode()
{
    return studentLoginView->setStudentsNormalInMultipleMode();
}

bool PPTStudentLoginView::setStudentsNormal(int deviceNo)
{
    return studentLoginView->setStudentsNormal(deviceNo);
}

void PPTStudentLoginView::setStudentsNormal()
{
    studentLoginView->setStudentsNormal();
}
