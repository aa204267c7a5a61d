/*
 * A key test dialog: four tables show, for each keypad id on the current page, the text held in
 * m_keyValues, and a click in mode 0 writes that id to the keypad being set up. Frames reach it
 * through handleMachMessage, which takes one frame from the app delegate and hands it to the
 * small-family or the large-family handler by device type and frame type. Each handler updates
 * m_keyValues, m_deviceID and m_isSuccessful, then turnToPage or reloadTables repaints. The
 * receiver is fetched again on every DeviceChanged notification, and done sends the frame that
 * ends the test before the dialog closes.
 */
#include "HardwareTestCtrl.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/keypad/DeviceController.h"
#include "core/keypad/KeypadMouse.h"
#include "core/keypad/SetupFrames.h"
#include "core/keypad/TovDevice.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/TableExtensions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The key column holds a key ("Rush Quiz" at the longest) or a registered keypad's name.
constexpr int kIdWidth = 44;
// Both widths also fix each table's width in the constructor, so widening a column widens the
// window.
constexpr int kKeyWidth = 160;

// With no app delegate the type is -1: awakeFromNib takes its last branch, isSmallFamily is false,
// and done sends nothing.
int currentDeviceType()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    return app ? app->currentDeviceType() : -1;
}

} // namespace

// m_keyValues is built from m_deviceType, which works only because the header declares
// m_deviceType before m_keyValues; swapping the two would pass an unset type.
HardwareTestCtrl::HardwareTestCtrl(QWidget *parent)
    : QDialog(parent), m_deviceType(currentDeviceType()), m_keyValues(m_deviceType)
{
    setObjectName(QStringLiteral("HardwareTest"));
    setWindowTitle(tr("Hardware Test"));

    idPart = new QWidget(this);
    idPart->setObjectName(QStringLiteral("idPart"));
    auto *idText = new QLabel(tr("Click an ID to give it to the keypad being set up. The ID turns green once the "
                                 "keypad has taken it; then press keys on the keypads to test them."),
                              idPart);
    idText->setWordWrap(true);
    auto *idLayout = new QVBoxLayout(idPart);
    idLayout->setContentsMargins(0, 0, 0, 0);
    idLayout->addWidget(idText);
    boxSeparate = new QFrame(this);
    boxSeparate->setObjectName(QStringLiteral("boxSeparate"));
    boxSeparate->setFrameShape(QFrame::HLine);
    boxSeparate->setFrameShadow(QFrame::Sunken);

    auto *tables = new QHBoxLayout;
    // Pointers to the four outlets, so the loop can fill tableView1 to tableView4 by index.
    QTableWidget **views[] = {&tableView1, &tableView2, &tableView3, &tableView4};
    for (int t = 0; t < KeyTestList::kTables; ++t) {
        auto *table = new QTableWidget(KeyTestList::kRowsPerTable, 0, this);
        table->setObjectName(QStringLiteral("tableView%1").arg(t + 1));
        addColumnWithTitle(table, tr("ID"), QStringLiteral("deviceID"), kIdWidth);
        addColumnWithTitle(table, tr("Key"), QStringLiteral("keyValue"), kKeyWidth);
        table->verticalHeader()->setVisible(false);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
        table->horizontalHeader()->setStretchLastSection(true);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setFocusPolicy(Qt::NoFocus);
        // A registered name runs before the key pressed ("name: key"): a long name loses its
        // middle, never the key.
        table->setTextElideMode(Qt::ElideMiddle);
        // Wrapped, the key would go to a second line out of sight, the first one elided at its end.
        table->setWordWrap(false);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Header, every row at the default height, and both frame edges: all kRowsPerTable rows
        // fit exactly, which is why both scroll bars can stay off.
        const int height = table->horizontalHeader()->sizeHint().height() +
                           KeyTestList::kRowsPerTable * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth();
        table->setFixedHeight(height);
        // As wide as its columns, not a scroll area's usual width: four of those side by side
        // made the window wider than a 1024-point screen.
        table->setFixedWidth(kIdWidth + kKeyWidth + 2 * table->frameWidth());
        // t counts from 0 here, while tblClick and tableAt count tables from 1.
        connect(table, &QTableWidget::cellClicked, this, [this, t](int row, int) { tblClick(t + 1, row); });
        *views[t] = table;
        tables->addWidget(table);
    }

    txtState = new QLabel(tr("Teacher Key:"), this);
    txtState->setObjectName(QStringLiteral("txtState"));
    teacherKey = new QLineEdit(this);
    teacherKey->setObjectName(QStringLiteral("teacherKey"));
    teacherKey->setReadOnly(true);
    teacherKey->setFocusPolicy(Qt::NoFocus);
    // Sized to the word "Previous" plus a 24-point margin, the field also holds the channel
    // number, a teacher key name or "No Host".
    teacherKey->setFixedWidth(teacherKey->fontMetrics().horizontalAdvance(QStringLiteral("Previous")) + 24);
    btnPrev = new QPushButton(tr("Previous"), this);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnNext = new QPushButton(tr("Next"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnReset = new QPushButton(tr("Reset"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(txtState);
    bottom->addWidget(teacherKey);
    bottom->addStretch();
    bottom->addWidget(btnPrev);
    bottom->addWidget(btnNext);
    bottom->addSpacing(16);
    bottom->addWidget(btnReset);
    bottom->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(idPart);
    layout->addWidget(boxSeparate);
    layout->addLayout(tables);
    layout->addLayout(bottom);
    // With fixed-size tables inside, the window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnPrev, &QPushButton::clicked, this, &HardwareTestCtrl::doPrev);
    connect(btnNext, &QPushButton::clicked, this, &HardwareTestCtrl::doNext);
    connect(btnReset, &QPushButton::clicked, this, &HardwareTestCtrl::doReset);
    connect(btnOK, &QPushButton::clicked, this, &HardwareTestCtrl::doOK);

    NotificationCenter::defaultCenter()->addObserver(this, Notify::DeviceChanged,
                                                     [this](const Notification &) { handleDeviceChanged(); });
    // The receiver must be known before awakeFromNib, whose start frames sendFrame drops when
    // device is null; setMode(0) then makes mode 0 the default until the opener changes it.
    device = DeviceController::ShareDeviceController()->currentDeviceOfModel(m_deviceType);
    awakeFromNib();
    setMode(0);
}

HardwareTestCtrl::~HardwareTestCtrl()
{
    NotificationCenter::defaultCenter()->removeObserver(this);
}

// Tables are numbered 1 to 4; any other number gives nullptr, so callers stay within 1 to kTables.
QTableWidget *HardwareTestCtrl::tableAt(int t) const
{
    switch (t) {
    case 1: return tableView1;
    case 2: return tableView2;
    case 3: return tableView3;
    case 4: return tableView4;
    default: return nullptr;
    }
}

// Types 0 and 1 just switch the receiver on; types 2 to 4 relabel the key column, ask for the
// channel and put the PC in state 4, with Next live only for type 4 at first.
void HardwareTestCtrl::awakeFromNib()
{
    if (isSmallFamily()) {
        btnPrev->setEnabled(false);
        btnNext->setEnabled(true);
        openReceiveArvel();
    } else if (m_deviceType >= 2 && m_deviceType <= 4) {
        for (int t = 1; t <= KeyTestList::kTables; ++t)
            tableAt(t)->horizontalHeaderItem(1)->setText(tr("Student ID"));
        // From here on the field beside this label shows the channel number that an F3 frame
        // reports.
        txtState->setText(QStringLiteral("Hardware CH:"));
        btnPrev->setEnabled(false);
        btnNext->setEnabled(m_deviceType == 4);
        sendGetChannelNo();
        sendPCState(4);
    } else {
        // No receiver model chosen: nothing to page through or listen to.
        btnPrev->setEnabled(false);
        btnNext->setEnabled(m_keyValues.pageCount() > 1);
    }
    if (!device)
        teacherKey->setText(QStringLiteral("No Host"));
    reloadTables();
}

void HardwareTestCtrl::setMode(int mode)
{
    m_mode = mode;
    // Mode 1 keeps only what lies below the separating line.
    idPart->setVisible(mode == 0);
    boxSeparate->setVisible(mode == 0);
    setWindowTitle(mode == 0 ? QStringLiteral("Set remote ID and hardware test") : tr("Hardware Test"));
}

// ---- sending --------------------------------------------------------------------------------

bool HardwareTestCtrl::sendFrame(const QByteArray &frame)
{
    // Callers ignore the result; a frame sent with no receiver is simply lost.
    if (!device || frame.isEmpty())
        return false;
    return device->sendData(frame);
}

void HardwareTestCtrl::openReceiveArvel()
{
    sendFrame(SetupFrames::receiverOn());
}

void HardwareTestCtrl::closeReceiveArvel()
{
    // Only done calls this, and only for types 0 and 1: type 0 gets the envel stop frame, type 1
    // the arvel one.
    sendFrame(m_deviceType == 0 ? SetupFrames::envelStopInput() : SetupFrames::arvelStopInput());
}

void HardwareTestCtrl::sendGetChannelNo()
{
    sendFrame(SetupFrames::getChannel());
}

void HardwareTestCtrl::sendPCState(quint8 state)
{
    sendFrame(SetupFrames::pcState(state));
}

// Other types send nothing; for type 4 the id goes with a random 16-bit value from 0 to 0xFFFF,
// since bounded excludes 0x10000.
void HardwareTestCtrl::sendSetDeviceID(int id)
{
    if (m_deviceType == 1)
        sendFrame(SetupFrames::arvelStudentId(id));
    else if (m_deviceType == 4)
        sendFrame(SetupFrames::brevelStudentId(id, quint16(QRandomGenerator::global()->bounded(0x10000))));
}

void HardwareTestCtrl::sendHardwareTestSuccess(int keypad, int registerID, const QByteArray &studentName)
{
    sendFrame(SetupFrames::registrationReply(keypad, registerID, studentName));
}

// ---- the tables -----------------------------------------------------------------------------

void HardwareTestCtrl::reloadTables()
{
    // Every cell of every table is replaced on each call; setItem makes the table delete the item
    // it held before.
    for (int t = 1; t <= KeyTestList::kTables; ++t) {
        QTableWidget *table = tableAt(t);
        for (int r = 0; r < KeyTestList::kRowsPerTable; ++r) {
            const int id = KeyTestList::idAt(m_curPage, t, r);
            auto *idItem = new QTableWidgetItem(QString::number(id));
            idItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            idItem->setFlags(Qt::ItemIsEnabled);
            table->setItem(r, 0, idItem);
            auto *keyItem = new QTableWidgetItem(m_keyValues.shownText(id));
            keyItem->setToolTip(keyItem->text());
            keyItem->setFlags(Qt::ItemIsEnabled);
            // The id being written: red until its keypad confirms it, then green.
            if (m_deviceID > 0 && id == m_deviceID) {
                keyItem->setBackground(m_isSuccessful ? QColor(Qt::green) : QColor(Qt::red));
                keyItem->setForeground(Qt::black);
            } else {
                keyItem->setBackground(Qt::white);
            }
            table->setItem(r, 1, keyItem);
        }
    }
}

// A page outside 1 to pageCount changes nothing, not even the buttons; e.g. with 2 pages, page 3
// returns at once.
void HardwareTestCtrl::turnToPage(int page)
{
    const int last = m_keyValues.pageCount();
    if (page < 1 || page > last)
        return;
    m_curPage = page;
    btnPrev->setEnabled(page > 1);
    btnNext->setEnabled(page < last);
    reloadTables();
}

void HardwareTestCtrl::doPrev()
{
    // Clamped so that pressing Previous on page 1 asks for page 1 again, which only repaints.
    turnToPage(std::max(1, m_curPage - 1));
}

void HardwareTestCtrl::doNext()
{
    turnToPage(std::min(m_keyValues.pageCount(), m_curPage + 1));
}

// The teacher field is kept while there is no receiver, so "No Host" stays visible.
void HardwareTestCtrl::doReset()
{
    m_keyValues.reset();
    if (!m_keyValues.isRegistration() && device)
        teacherKey->clear();
    m_deviceID = 0;
    m_isSuccessful = false;
    turnToPage(1);
}

// Ignored outside mode 0, off the table grid, for keypad types other than 1 and 4, and for ids
// beyond the keypad range.
void HardwareTestCtrl::tblClick(int table, int row)
{
    if (m_mode != 0 || table < 1 || table > KeyTestList::kTables || row < 0 || row >= KeyTestList::kRowsPerTable)
        return;
    if (m_deviceType != 1 && m_deviceType != 4)
        return; // only Arvel and Brevel keypads take an id from here
    const int id = KeyTestList::idAt(m_curPage, table, row);
    if (id > KeyTestList::kKeypadIds)
        return;
    // Earlier entries go, so the only thing the tables show next is the answer of the keypad now
    // being set up.
    m_keyValues.clearEntries();
    m_deviceID = id;
    m_isSuccessful = false;
    sendSetDeviceID(id);
    reloadTables();
}

void HardwareTestCtrl::confirmId()
{
    m_isSuccessful = true;
    reloadTables();
}

bool HardwareTestCtrl::showsId(int id) const
{
    // Valid ids run from 1 to entryCount; anything else, including 0 or a negative id, is logged
    // and refused.
    if (id >= 1 && id <= m_keyValues.entryCount())
        return true;
    PollixLogf("key test: keypad id %d has no entry; ignored", id);
    return false;
}

// ---- frames ---------------------------------------------------------------------------------

void HardwareTestCtrl::handleMachMessage()
{
    handleDataReceive();
}

void HardwareTestCtrl::handleDataReceive()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    if (!app)
        return;
    // The frame is taken, so it is handled once; a frame of the wrong type for this window's
    // family is dropped unhandled.
    const DataOfFrame frame = app->takeFrameToHandle();
    if (frame.isNull())
        return;
    if (isSmallFamily() && frame.type() == 0)
        handleDataReceiveArvel(frame);
    else if (m_deviceType >= 2 && m_deviceType <= 4 && frame.type() == 1)
        handleDataReceiveCorvel_Dravel(frame);
}

void HardwareTestCtrl::handleDataReceiveArvel(const DataOfFrame &frame)
{
    // Checked first, and only while an id is being written, so the keypad's confirmation is not
    // also shown as a key press.
    if (m_deviceID > 0 && SetupFrames::isArvelIdConfirmation(frame, m_deviceID)) {
        confirmId();
        return;
    }
    if (frame.isStudentCommand()) {
        const int k = frame.deviceID();
        if (!showsId(k))
            return;
        // In mode 0 each press replaces the last one and jumps to its keypad's page; in mode 1
        // presses pile up on the page shown.
        if (m_mode == 0) {
            m_keyValues.clearEntries();
            m_curPage = KeyTestList::pageOfId(k);
            turnToPage(m_curPage);
        }
        m_keyValues.setEntry(k, KeyTestList::keyText(frame.key()));
        // Any key press ends the red or green marking of the id written earlier.
        m_deviceID = 0;
        m_isSuccessful = false;
        reloadTables();
    } else if (frame.isTeacherCommand()) {
        teacherKey->setText(KeyTestList::teacherKeyName(frame.key()));
    }
}

void HardwareTestCtrl::handleDataReceiveCorvel_Dravel(const DataOfFrame &frame)
{
    // F3 carries the channel number, F5 is answered with state 4, F7 and FB carry a key or a rush
    // press, FD a registration, and FC an id confirmation or mouse input.
    switch (frame.cmd()) {
    case 0xF3:
        teacherKey->setText(QString::number(frame.dataAt(0)));
        break;
    case 0xF5:
        sendPCState(4);
        break;
    case 0xF7:
    case 0xFB:
        if (m_deviceType == 4)
            RX_HardwareTestBrevel(frame);
        else
            showKeyOfRegisteredKeypad(frame);
        break;
    case 0xFD:
        if (m_deviceType == 4)
            RX_HardwareTestBrevel(frame);
        else
            RX_HardwareTest(frame);
        break;
    case 0xFC:
        if (SetupFrames::isBrevelIdConfirmation(frame, m_deviceID)) {
            confirmId();
        } else {
            // An FC frame that confirms nothing is keypad mouse input and is passed on.
            KeypadMouse::pass(frame);
        }
        break;
    default:
        break;
    }
}

// The keypad's name gets a registration number, or a negative value when none is left, in which
// case no reply is sent.
void HardwareTestCtrl::RX_HardwareTest(const DataOfFrame &frame)
{
    const QByteArray name = SetupFrames::registeredName(frame);
    const int before = m_keyValues.entryCount();
    const int number = m_keyValues.registerName(name, frame.deviceID());
    if (number < 0) {
        PollixLog(QStringLiteral("key test: no registration number left"));
        return;
    }
    // A new registration that lands on another page jumps to the last page; a repeat, or one that
    // lands on this page, just repaints it.
    if (m_keyValues.entryCount() > before && KeyTestList::pageOfId(number) != m_curPage)
        turnToPage(m_keyValues.pageCount());
    else
        turnToPage(m_curPage);
    sendHardwareTestSuccess(frame.deviceID(), number, name);
}

void HardwareTestCtrl::RX_HardwareTestBrevel(const DataOfFrame &frame)
{
    // The teacher keypad always takes entry 1 and is answered with number 1 and the name
    // "Teacher".
    if (frame.isTeacherCommand()) {
        m_keyValues.setEntry(1, QStringLiteral("Teacher"));
        sendHardwareTestSuccess(frame.deviceID(), 1, QByteArrayLiteral("Teacher"));
        reloadTables();
        return;
    }
    QString text;
    if (frame.cmd() == 0xF7) {
        const int len = frame.dataLen();
        // The answer starts after six data bytes: with dataLen 8 the text is the 2 bytes from
        // offset 6; with 6 or fewer it is empty yet still stored.
        text = len > 6 ? QString::fromUtf8(reinterpret_cast<const char *>(frame.data()) + 6, len - 6) : QString();
    } else if (frame.cmd() == 0xFB) {
        text = QStringLiteral("Rush");
    } else {
        // A student keypad's registration has no place in an id-keyed test.
        PollixLogf("key test: FD frame from keypad %d ignored", frame.deviceID());
        return;
    }
    const int k = frame.deviceID();
    if (!showsId(k))
        return;
    m_keyValues.setEntry(k, text);
    // Jumping to the keypad's page also repaints the tables.
    turnToPage(KeyTestList::pageOfId(k));
}

// On Corvel and Dravel the list holds the registrations, not keys by id: a key shows beside the
// name its keypad registered, and no registration changes. Their answer text starts at data
// byte 2 (the Brevel's at 6).
void HardwareTestCtrl::showKeyOfRegisteredKeypad(const DataOfFrame &frame)
{
    if (frame.isTeacherCommand())
        return; // the teacher keypad's F7 sets a question; its keys come as F4 and are not shown
    QString key;
    if (frame.cmd() == 0xFB) {
        key = QStringLiteral("Rush");
    } else {
        const int len = frame.dataLen();
        if (len > 2)
            key = QString::fromUtf8(reinterpret_cast<const char *>(frame.data()) + 2, len - 2);
    }
    if (key.isEmpty())
        return;
    // pressKey gives the registration number the key is stored under, or 0 or less for a keypad
    // with no registration.
    const int number = m_keyValues.pressKey(frame.deviceID(), key);
    if (number <= 0) {
        PollixLogf("key test: keypad %d pressed a key before registering; shown once it does", frame.deviceID());
        return;
    }
    turnToPage(KeyTestList::pageOfId(number));
}

void HardwareTestCtrl::handleDeviceChanged()
{
    // The same model is looked up again, so a receiver of another model does not take its place.
    device = DeviceController::ShareDeviceController()->currentDeviceOfModel(m_deviceType);
    if (!device) {
        // The channel or key shown came from the receiver that left: the teacher sees it is out.
        teacherKey->setText(QStringLiteral("No Host"));
        return;
    }
    teacherKey->clear();
    if (isSmallFamily()) {
        openReceiveArvel();
    } else {
        // A receiver plugged in again knows nothing of the test: the keypads are put in it again.
        sendGetChannelNo();
        sendPCState(4);
    }
}

// ---- closing --------------------------------------------------------------------------------

void HardwareTestCtrl::doOK()
{
    done(0);
}

void HardwareTestCtrl::done(int result)
{
    // However the window closes, the keypads leave the test: small-family input stops, the
    // large-family keypads are told the PC left the test state.
    if (isSmallFamily())
        closeReceiveArvel();
    else if (m_deviceType >= 2 && m_deviceType <= 4)
        sendPCState(1);
    // The leave-test frame is sent before the dialog closes, while device is still held; with no
    // receiver it is dropped.
    QDialog::done(result);
}
