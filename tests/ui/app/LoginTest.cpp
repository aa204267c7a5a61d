/*
 * Drives the login, account-change, credentials prompt, progress, Show and system-settings dialogs
 * directly and checks what each stores, shows and alerts. Each test starts logged out. A
 * DialogAnswers member records every alert in order and hands out queued file choices in place of
 * real panels. Storage failures are forced through AtomicFile's failure hook, and each test that
 * sets the hook clears it right after the call under test. The shared user list, config database
 * and device controller carry state from one dialog to the next within a test.
 */
#include "core/keypad/DeviceController.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovConfigXmlDatabase.h"
#include "core/store/TovUserListXmlDatabase.h"
#include "platform/disk/AtomicFile.h"
#include "platform/base/NotificationCenter.h"
#include "support/DialogAnswers.h"
#include "support/OrdinaryUser.h"
#include "support/PollixTest.h"
#include "support/RealAlerts.h"
#include "ui/app/EnterUserNameAndPassWordController.h"
#include "ui/app/LoginSetCtrl.h"
#include "ui/app/SystemSettingCtrl.h"
#include "ui/controls/LoginController.h"
#include "ui/controls/ProgressControl.h"
#include "ui/presentation/Show.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {
// The built-in account's password as the teacher types it (the teacher's guide gives it); UserList.xml
// keeps it scrambled as "wopa".
QString builtInPassword()
{
    // The check ties the typed password to its stored scrambled form, so a change in
    // encryptForPasswordString fails here before any login test depends on it.
    EXPECT_EQ(GlobalFunctions::encryptForPasswordString(QStringLiteral("thqh")), QStringLiteral("wopa"));
    return QStringLiteral("thqh");
}
} // namespace

class LoginTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        // The login flag is class-wide, read and set through static calls, so it outlives every
        // dialog; without this reset, a login in one test would carry into the next.
        LoginController::setIsLogin(false);
    }
    // Collects each alert raised while the test runs; alertTexts and alerts read them back in the
    // order they were raised.
    DialogAnswers answers;
};

TEST_F(LoginTest, LoginButtonFollowsTheUserNameField)
{
    LoginController dialog;
    EXPECT_FALSE(dialog.buttonLogin->isEnabled()) << "no user name typed yet";
    // The password is filled before the name to show that it plays no part in enabling the button;
    // only a non-empty name does.
    dialog.textPassword->setText("anything");
    dialog.textName->setText("a");
    EXPECT_TRUE(dialog.buttonLogin->isEnabled());
    dialog.textName->clear();
    EXPECT_FALSE(dialog.buttonLogin->isEnabled());
}

TEST_F(LoginTest, NameInAnyCaseLogsInWrongPasswordKeepsTheDialogOpen)
{
    LoginController dialog;
    // The name is typed in upper case and is still accepted on the second try, so the name match
    // ignores case.
    dialog.textName->setText("TOVANI");
    dialog.textPassword->setText(builtInPassword() + "x");
    dialog.doLogin();
    // A wrong password raises exactly one alert and leaves the dialog open, so the same dialog can
    // retry with the right password.
    EXPECT_EQ(answers.alertTexts(), QStringList{"Invalid user name or password!"});
    EXPECT_FALSE(LoginController::isLogin());
    dialog.textPassword->setText(builtInPassword());
    dialog.doLogin();
    EXPECT_TRUE(LoginController::isLogin());
    EXPECT_EQ(dialog.result(), 1);
    // Cancelling a later dialog logs out.
    LoginController second;
    // Cancelling a second dialog while logged in clears the shared flag and rejects with result 0.
    second.doCancel();
    EXPECT_FALSE(LoginController::isLogin());
    EXPECT_EQ(second.result(), 0);
}

TEST_F(LoginTest, ChangeChecksInOrder)
{
    LoginSetCtrl dialog;
    dialog.textUserName->setText("tovani");
    dialog.textOldPassword->setText("wrong");
    // doOK checks in a fixed order, and each call fills one more field. Call 1 has no new name and
    // call 2 no new password, so both give the empty alert. Call 3 has the wrong old password and
    // gives the invalid alert. Call 4 has an empty confirmation and gives the mismatch alert.
    dialog.doOK();
    dialog.textNewUserName->setText("smith");
    dialog.doOK();
    dialog.textNewPassword->setText("pw");
    dialog.doOK();
    dialog.textOldPassword->setText(builtInPassword());
    dialog.doOK(); // empty confirmation
    EXPECT_EQ(answers.alertTexts(), (QStringList{"The new user name or the new password cannot be empty.",
                                                 "The new user name or the new password cannot be empty.",
                                                 "Invalid user name or password.", "New passwords are not the same."}));
    // Every alert from the account dialog carries the same title.
    for (const AlertRequest &a : answers.alerts())
        EXPECT_EQ(a.title, "Pollix ARS");
    dialog.textConfirmPassword->setText("pw");
    dialog.doOK();
    EXPECT_EQ(dialog.result(), 1);
    UserEntity smith;
    smith.setName("Smith");
    // isValidUser is given the password already scrambled by encryptForPasswordString, the same
    // form used to check the built-in account.
    smith.setPassword(GlobalFunctions::encryptForPasswordString("pw"));
    EXPECT_TRUE(TovUserListXmlDatabase::sharedUI()->isValidUser(smith));
    EXPECT_FALSE(LoginController::isLogin()); // changing an account logs nobody in
}

TEST_F(LoginTest, FailedWriteIsReportedAndNothingChanges)
{
    LoginSetCtrl dialog;
    dialog.textUserName->setText("tovani");
    dialog.textOldPassword->setText(builtInPassword());
    dialog.textNewUserName->setText("smith");
    dialog.textNewPassword->setText("pw");
    dialog.textConfirmPassword->setText("pw");
    // Creating the shared database before the hook is set keeps the hook's effect to the save that
    // doOK makes.
    TovUserListXmlDatabase::sharedUI();
    AtomicFile::setFailureHook([](const QString &path) { return path.endsWith("UserList.xml"); });
    dialog.doOK();
    // Cleared at once so that writes later in this test and in other tests succeed again.
    AtomicFile::setFailureHook({});
    EXPECT_EQ(answers.alertTexts(), QStringList{"The new user name and password could not be saved."});
    // A failed save does not accept the dialog.
    EXPECT_NE(dialog.result(), 1);
    UserEntity old;
    old.setName("tovani");
    old.setPassword(GlobalFunctions::encryptForPasswordString(builtInPassword()));
    // The old account still validates, so the failed save left the user list as it was.
    EXPECT_TRUE(TovUserListXmlDatabase::sharedUI()->isValidUser(old));
}

// A school image: the data folder is read-only and holds no accounts' file. The built-in account,
// which that file would hold, logs in without a write; a refused login says why it may be refused.
TEST_F(LoginTest, InAReadOnlyFolderWithoutTheAccountsFileTheBuiltInAccountLogsInAndARefusalSaysWhy)
{
    POLLIX_AS_ORDINARY_USER();
    const QString data = app()->strDataFilePath();
    ASSERT_TRUE(QDir().mkpath(data));
    // Owner read and execute only: the folder can be listed and entered, but no file can be
    // created in it.
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
    // Typing and clicking through QTest runs the same enabling and click path a teacher would.
    // Result 1 means the login was accepted.
    const auto tryLogin = [](const QString &name, const QString &password) {
        LoginController dialog;
        dialog.show();
        QTest::keyClicks(dialog.textName, name);
        QTest::keyClicks(dialog.textPassword, password);
        QTest::mouseClick(dialog.buttonLogin, Qt::LeftButton);
        return dialog.result() == 1;
    };

    EXPECT_FALSE(tryLogin("tovani", "wrong"));
    ASSERT_EQ(answers.alertTexts(), QStringList{"Invalid user name or password!"});
    const QString why = answers.alerts()[0].informativeText;
    // The folder is named with native separators, as QDir::toNativeSeparators writes it, followed
    // by the read-only reason.
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(QFileInfo(data).absolutePath()) + " is read-only")) << why.toStdString();
    EXPECT_TRUE(why.contains("Permission denied")) << why.toStdString();
    // Accepted with a capitalised name and without the accounts' file, using the built-in account
    // alone.
    EXPECT_TRUE(tryLogin("Tovani", builtInPassword()));
    EXPECT_TRUE(LoginController::isLogin());
    // Still one alert: a successful login raises none.
    EXPECT_EQ(answers.alerts().size(), 1);
    // Logging in with the built-in account never created the accounts' file in the read-only
    // folder.
    EXPECT_FALSE(QFile::exists(data + "UserList.xml"));

    // An accounts' file that cannot be read logs nobody in, and the refusal says so.
    LoginController::setIsLogin(false);
    // The folder is made writable only so the file can be created; the file's own permissions are
    // then cleared, so it exists but cannot be opened.
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(TovUserListXmlDatabase::createXmlFileAtPath(data + "UserList.xml"));
    ASSERT_TRUE(QFile::setPermissions(data + "UserList.xml", {}));
    // Reloading makes the shared database see the unreadable file instead of the state it held
    // from the first login.
    TovUserListXmlDatabase::sharedUI()->loadUserList();
    // Once the file exists but cannot be read, even the built-in account is refused.
    EXPECT_FALSE(tryLogin("tovani", builtInPassword()));
    ASSERT_EQ(answers.alerts().size(), 2);
    EXPECT_TRUE(answers.alerts()[1].informativeText.contains("cannot be read")) << answers.alerts()[1].informativeText.toStdString();
    EXPECT_FALSE(LoginController::isLogin());
}

TEST_F(LoginTest, CredentialsPromptCancelEndsThePromptOnly)
{
    EnterUserNameAndPassWordController prompt;
    prompt.userName->setText("u");
    prompt.passWord->setText("p");
    // Cancel gives result 0 and drops the typed name, so strName comes back empty; OK below keeps
    // both fields.
    prompt.onCancel();
    EXPECT_EQ(prompt.result(), 0);
    EXPECT_TRUE(prompt.strName().isEmpty());
    EnterUserNameAndPassWordController ok;
    ok.userName->setText("u");
    ok.passWord->setText("p");
    ok.onOK();
    EXPECT_EQ(ok.result(), 1);
    EXPECT_EQ(ok.strName(), "u");
    EXPECT_EQ(ok.strPassWord(), "p");
}

TEST_F(LoginTest, ProgressStepsAndSelfClosing)
{
    ProgressControl four;
    four.setMaxValue(4);
    four.show();
    QList<int> seen;
    for (int step = 1; step <= 4; ++step) {
        // The bar shows the step as a percentage of the maximum: with a maximum of 4, steps 1 to 4
        // give 25, 50, 75 and 100.
        four.showProgress(step);
        seen << four.progress->value();
    }
    EXPECT_EQ(seen, (QList<int>{25, 50, 75, 100}));
    // Reaching the maximum hides the control by itself.
    EXPECT_FALSE(four.isVisible());

    ProgressControl three;
    three.setMaxValue(3);
    three.show();
    three.showProgress(1);
    EXPECT_EQ(three.progress->value(), 33);
    three.showProgress(2);
    // With a maximum of 3, step 2 gives 66 rather than 67, so the percentage is truncated, not
    // rounded (2 × 100 / 3 = 66.67).
    EXPECT_EQ(three.progress->value(), 66);
    EXPECT_TRUE(three.isVisible());

    ProgressControl one;
    one.setMaxValue(1);
    one.show();
    // With a maximum of 1, the first step is already the last and closes the control.
    one.showProgress(1);
    EXPECT_FALSE(one.isVisible());
}

TEST_F(LoginTest, ShowButtonPostsAndCloses)
{
    int posted = 0;
    QObject observer;
    // The observer counts posts of ShowHideWindowMeg, so the click must post it exactly once.
    NotificationCenter::defaultCenter()->addObserver(&observer, "ShowHideWindowMeg", [&](const Notification &) { ++posted; });
    Show button;
    button.show();
    QTest::mouseClick(button.findChild<QPushButton *>("btnShow"), Qt::LeftButton);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(button.isVisible());
}

TEST_F(LoginTest, SystemSettingsLoadSaveAndKeepOffPaths)
{
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    SystemSettingCtrl page;
    // A fresh config has the Enter sound switched off with its browse button disabled, yet the
    // path is still shown, and the speed is 30.
    EXPECT_FALSE(page.checkEnter->isChecked());
    EXPECT_FALSE(page.browseEnter->isEnabled());
    EXPECT_TRUE(page.textEnter->text().endsWith("Enter.WAV"));
    EXPECT_EQ(page.slideSpeed->value(), 30);

    // Ticking the box is what enables the matching browse button.
    QTest::mouseClick(page.checkStart, Qt::LeftButton);
    EXPECT_TRUE(page.browseStart->isEnabled());
    QFile chime(home() + "chime.wav");
    ASSERT_TRUE(chime.open(QIODevice::WriteOnly));
    chime.write(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
    chime.close();
    // The queued file is what the next file panel returns, in place of a real choice.
    answers.answerFile(home() + "chime.wav");
    QTest::mouseClick(page.browseStart, Qt::LeftButton);
    EXPECT_EQ(page.textStart->text(), home() + "chime.wav");
    // Browsing changes only the page; nothing reaches the config until doSave.
    EXPECT_EQ(config->musicByName("Start Answer")->path(), home() + "Start.WAV"); // not stored yet

    page.textEnter->setText("/sounds/off.wav"); // switched off, path kept
    page.slideSpeed->setValue(55);
    int mouseSpeed = -1;
    // The hook takes the place of the system mouse-speed call, so the test sees the saved value
    // without touching the machine's setting; the next line resets every hook.
    SystemSettingCtrl::hooks().setMouseSpeed = [&](int v) { mouseSpeed = v; };
    page.doSave();
    SystemSettingCtrl::hooks() = {};
    EXPECT_EQ(answers.alertTexts(), QStringList{"Successfully Saved."});
    EXPECT_EQ(config->musicByName("Start Answer")->path(), home() + "chime.wav");
    // A state of 1 marks a sound switched on and 0 one switched off. The path is stored either
    // way, as Enter Activity below shows.
    EXPECT_EQ(config->musicByName("Start Answer")->state(), 1);
    EXPECT_EQ(config->musicByName("Enter Activity")->path(), "/sounds/off.wav");
    EXPECT_EQ(config->musicByName("Enter Activity")->state(), 0);
    EXPECT_EQ(config->getMouseValue(), 55);
    EXPECT_EQ(mouseSpeed, 55);
}

TEST_F(LoginTest, SystemSettingsSaveFailureIsNotASuccess)
{
    TovConfigXmlDatabase::sharedConfigUI();
    SystemSettingCtrl page;
    // A hook that fails every path makes the settings write fail, which must give the failure
    // alert and not the success one.
    AtomicFile::setFailureHook([](const QString &) { return true; });
    page.doSave();
    AtomicFile::setFailureHook({});
    EXPECT_EQ(answers.alertTexts(), QStringList{"The settings could not be saved."});
}

TEST_F(LoginTest, SystemSettingsFollowTheReceiverModel)
{
    // Envel 0, Arvel 1, Corvel 2, Dravel 3, Brevel 4.
    const QList<bool> sendQuestionShown{true, false, false, true, false};
    for (int type = 0; type <= 4; ++type) {
        DeviceController::ShareDeviceController()->setCurDeviceType(type);
        SystemSettingCtrl page;
        // The Send Question browse button is both shown and enabled only for types 0 and 3; the
        // speed slider is disabled only for type 1.
        EXPECT_EQ(!page.browseSendQuestion->isHidden(), sendQuestionShown.at(type)) << type;
        EXPECT_EQ(page.browseSendQuestion->isEnabled(), sendQuestionShown.at(type)) << type;
        EXPECT_EQ(page.slideSpeed->isEnabled(), type != 1) << type;
    }
}

// A sound switched on that would stay silent in a run is refused with the reason, and nothing is
// stored until every sound switched on is one this computer plays.
TEST_F(LoginTest, SystemSettingsRefuseASoundThatIsNone)
{
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    QFile text(home() + "notes.wav");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words, no sound\n");
    text.close();
    // Named as an MP3 and starting as one, with no sound in it: only the player can tell.
    QFile fake(home() + "fake.mp3");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10) + QByteArray(2000, 'x'));
    fake.close();
    SystemSettingCtrl page;
    QTest::mouseClick(page.checkStart, Qt::LeftButton);
    page.slideSpeed->setValue(70);
    auto *save = page.findChild<QPushButton *>("btnSave");
    // Each refused path with its exact reason, prefixed by the sound's name. A path of blanks
    // counts as no file chosen.
    const QList<std::pair<QString, QString>> refused{{home(), "Start Answer: it is a folder."},
                                                     {home() + "notes.wav", "Start Answer: it is not a WAV or MP3 sound."},
                                                     {"  ", "Start Answer: no file is chosen."},
                                                     {home() + "gone.wav", "Start Answer: No such file or directory."}};
    for (const auto &[path, reason] : refused) {
        page.textStart->setText(path);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_FALSE(answers.alerts().isEmpty());
        EXPECT_EQ(answers.alerts().last().text, "The settings could not be saved.") << path.toStdString();
        EXPECT_EQ(answers.alerts().last().informativeText, reason) << path.toStdString();
        EXPECT_EQ(page.textStart->text(), path) << "the teacher's typing stays to be mended";
        // After each refusal nothing is stored: the sound stays off with its default path, and the
        // speed stays 30 even though 70 was set. A refusal keeps the whole page from being saved.
        EXPECT_EQ(config->musicByName("Start Answer")->state(), 0);
        EXPECT_EQ(config->musicByName("Start Answer")->path(), home() + "Start.WAV");
        EXPECT_EQ(config->getMouseValue(), 30);
    }
    // This file passes the name and header checks, so only the attempt to play it refuses it.
    page.textStart->setText(home() + "fake.mp3");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(answers.alerts().last().text, "The settings could not be saved.");
    EXPECT_TRUE(answers.alerts().last().informativeText.startsWith("Start Answer: it cannot be played ("))
        << answers.alerts().last().informativeText.toStdString();
    EXPECT_EQ(config->musicByName("Start Answer")->state(), 0);
    // Switched off, the same path is kept as it is; a real MP3 plays.
    page.textStart->setText(home() + "gone.wav");
    // With Start switched off, its missing file is stored as typed, because only sounds switched
    // on are checked.
    QTest::mouseClick(page.checkStart, Qt::LeftButton);
    QTest::mouseClick(page.checkStop, Qt::LeftButton);
    ASSERT_TRUE(QFile::copy(testDataPath("run/mp3-sound/Bell.mp3"), home() + "bell.mp3"));
    page.textStop->setText(home() + "bell.mp3");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(answers.alerts().last().text, "Successfully Saved.");
    EXPECT_EQ(config->musicByName("Start Answer")->path(), home() + "gone.wav");
    EXPECT_EQ(config->musicByName("Stop Answer")->state(), 1);
    // The accepted save also stores the speed that every earlier refusal held back.
    EXPECT_EQ(config->getMouseValue(), 70);
}

// Escape, the close box and Close ask before edits are dropped; Escape or the close box on the
// question keep them; No drops them and Yes stores them, each closing the page.
TEST_F(LoginTest, SystemSettingsAskBeforeEveryWayOutDropsAnEdit)
{
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    {
        SystemSettingCtrl page;
        page.show();
        // An untouched page closes on Escape without any question.
        RealAlerts::pressEscape(&page);
        EXPECT_FALSE(page.isVisible()) << "nothing changed: no question";
    }
    SystemSettingCtrl page;
    page.show();
    page.slideSpeed->setValue(80);
    auto *close = page.findChild<QPushButton *>("btnClose");
    for (RealAlerts::Way way : {RealAlerts::Way::Escape, RealAlerts::Way::CloseBox}) {
        RealAlerts real;
        // Each of the three ways out, answered three times by leaving the question, must keep the
        // page open with the edited speed.
        for (int i = 0; i < 3; ++i)
            real.leave(way);
        for (const auto &wayOut : RealAlerts::waysOut(&page, close)) {
            wayOut();
            EXPECT_TRUE(page.isVisible());
            EXPECT_EQ(page.slideSpeed->value(), 80);
        }
        EXPECT_EQ(real.seen(), QStringList(3, QStringLiteral("Do you want to save the change ?")));
        EXPECT_EQ(real.stuck(), 0);
    }
    {
        RealAlerts real;
        // No closes the page and drops the edit, so the stored speed stays 30.
        real.click(1); // No
        RealAlerts::closeBox(&page);
        EXPECT_FALSE(page.isVisible());
    }
    EXPECT_EQ(config->getMouseValue(), 30);

    SystemSettingCtrl again;
    again.show();
    again.slideSpeed->setValue(15);
    {
        RealAlerts real;
        // Yes saves, and the following success alert is dismissed as well, before the page closes.
        real.click(0); // Yes
        real.click(0); // "Successfully Saved."
        RealAlerts::pressEscape(&again);
        EXPECT_FALSE(again.isVisible());
    }
    EXPECT_EQ(config->getMouseValue(), 15);
}

// A stored speed of 0 (the keypad mouse stopped) survives a save of the sounds.
TEST_F(LoginTest, SystemSettingsKeepAStoredMouseSpeedOfZero)
{
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    // A stored 0 must be read as a value and not as missing: the page shows it, and doSave writes
    // it back rather than a default.
    ASSERT_TRUE(config->updateMouseSettionValue(0));
    SystemSettingCtrl page;
    EXPECT_EQ(page.slideSpeed->value(), 0);
    page.doSave();
    EXPECT_EQ(config->getMouseValue(), 0);
}
