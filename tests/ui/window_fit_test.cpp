// Every window of the program in English and in Japanese, filled with long values (a capacity of
// hundreds of gigabytes, full dates): no label, button, field, title or column header may show its
// text cut. Each window is saved as a picture (VELMOR_SCREENSHOT_DIR) for a person to look at.
// A window added to the program is added to the walk with one line in windowCases().
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QtTest>

#include <functional>

#include "register/registration.h"
#include "store/volume_file.h"
#include "support/ui_fixture.h"
#include "support/window_fit.h"
#include "ui/app/about_dialog.h"
#include "ui/app/database_dialogs.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/expand_all_dialog.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/name_clash_dialog.h"
#include "ui/browser/view_option_dialog.h"
#include "ui/common/command_ids.h"
#include "ui/common/help_book.h"
#include "ui/common/help_window.h"
#include "ui/print/print_layout_dialog.h"
#include "ui/register/archiver_dlls_dialog.h"
#include "ui/register/new_register_dialog.h"
#include "ui/register/scan_dialog.h"
#include "ui/register/volume_restore_dialog.h"
#include "ui/tools/compare_options_dialog.h"
#include "ui/tools/compare_window.h"
#include "ui/tools/export_dialog.h"
#include "ui/tools/find_window.h"

using namespace velmor;
using velmor::test::UiSandbox;

namespace {

// The database of the walk: the usual one, plus a volume "Big Disk" whose numbers and dates are as
// long as they come.
QString makeWalkDatabase(const QString& parent) {
  // Adds the volume to "Cabinet A" of the usual database, in the order header, entry, totals. The
  // paths in windowCases() name this cabinet, volume and file, so a renaming here has to be
  // repeated there.
  const QString home = test::makeVolumeDatabase(parent);
  const std::string volume = (home + "/Cabinet A/Big Disk").toStdString();
  VolumeHeader header;
  header.label = "BACKUP2024";
  header.serialNumber = 0xdeadbeef;
  header.fileSystemType = "ext4";
  // Twelve digits, about 252 GiB: too large for 32 bits and wide in any column that spells out the
  // bytes.
  header.capacityTotal = 270553174016ull;
  header.capacityFree = 123456789012ull;
  header.dateTime = 1734567890;
  header.computer = "workstation";
  header.device = "/media/usb";
  createVolumeFile(volume);
  // A fixture that cannot be written shows in the checks that read it.
  static_cast<void>(writeHeader(volume, header));
  VolumeWriter writer;
  writer.open(volume, false);
  EntryRecord big;
  big.name = "disk image.iso";
  // Several attributes at once, so that the text showing them gets long as well.
  big.attributes = kAttrArchive | kAttrReadOnly | kAttrHidden;
  big.size = 270553174016ull;
  big.timeWrite = big.timeCreate = big.timeAccess = 1734567890;
  writer.writeEntry("", big, 1);
  // The writer is closed before writeTotals() goes to the same file by its path.
  writer.close();
  // The counts are chosen for their width and are not the sum of the single entry above.
  static_cast<void>(writeTotals(volume, 123456789, 1234567, 270553174016ull, 1734567899,
                                RegistrationStatus::Complete));
  return home;
}

// What an opener may use. The pointers own nothing: the test holds the application, and they are
// good until it resets it.
struct Walk {
  VelmorApp* app;
  MainFrame* frame;
  QString home;
};

// Opens one window; the walk shows it when the opener did not, and deletes it afterwards unless the
// opener says the program owns it.
struct Opened {
  // Null means that the window did not open, which fails the test.
  QWidget* window = nullptr;
  bool programOwns = false;
};
using Opener = std::function<Opened(Walk&)>;

// The node is selected before the row, because the node decides which list is current: a cabinet
// shows its volumes, a volume its files. With a null `row` just the node is selected.
Opened mainWindow(Walk& w, const char* nodePath, const char* row) {
  w.frame->resize(1000, 680);
  w.frame->show();
  w.frame->treeView()->selectByNodePath(nodePath);
  if (row) w.frame->currentList()->selectRowByName(row);
  return {w.frame, true};
}

// Opens a tool window through the frame's command, as a user would, with the big volume selected
// first. The window is then looked up among the top-level widgets by its object name; if none
// matches, the empty result fails the test. The test deletes the window it gets.
Opened frameTool(Walk& w, int command, const char* objectName) {
  w.frame->show();
  w.frame->treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Big Disk");
  w.frame->runCommand(command);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QLatin1String(objectName)) return {top, false};
  return {};
}

// The table serves both the data function and the test. The openers are stored, not run, so
// listing the rows needs no application. Keep the names unique: the test finds its opener by name,
// the last match wins, and the name is also part of the picture's file name.
const QList<QPair<const char*, Opener>>& windowCases() {
  static const QList<QPair<const char*, Opener>> cases = {
      {"main_volume",
       [](Walk& w) { return mainWindow(w, "\\DATABASE\\Cabinet A\\Big Disk", nullptr); }},
      {"main_file",
       [](Walk& w) { return mainWindow(w, "\\DATABASE\\Cabinet A\\Big Disk", "disk image.iso"); }},
      {"main_cabinet", [](Walk& w) { return mainWindow(w, "\\DATABASE\\Cabinet A", "Big Disk"); }},
      {"find", [](Walk& w) { return frameTool(w, kCmdFind, "findWindow_216"); }},
      {"compare", [](Walk& w) { return frameTool(w, kCmdCompare, "compareWindow_150"); }},
      {"compare_options", [](Walk&) { return Opened{new CompareOptionsDialog}; }},
      {"export",
       [](Walk& w) {
         return Opened{new ExportDialog(w.app->document(), "\\DATABASE\\Cabinet A\\Big Disk")};
       }},
      {"print_layout", [](Walk&) { return Opened{new PrintLayoutDialog(PrintLayout::load())}; }},
      {"view_option",
       [](Walk& w) {
         return Opened{new ViewOptionDialog(*w.frame->treeView(), *w.frame->fileList(),
                                            *w.frame->volumeList())};
       }},
      {"name_clash",
       [](Walk&) {
         return Opened{new NameClashDialog("\\DATABASE\\Cabinet A\\Big Disk", 0,
                                           "\\DATABASE\\Cabinet B\\Big Disk", 0)};
       }},
      {"new_register",
       [](Walk&) {
         // Static because the dialog lives on after this opener has returned. The English and the
         // Japanese run share the one object.
         static RegistrationRequest request;
         return Opened{new NewRegisterDialog(request)};
       }},
      {"ftp_account", [](Walk&) { return Opened{new FtpAccountDialog}; }},
      {"scanning",
       [](Walk&) {
         // No scan is running: step, path and position are set by hand so that the labels hold
         // text when they are measured.
         auto* scan = new ScanDialog;
         scan->setStepLabel("STEP 2");
         scan->setPathLine("/media/usb/Photos/2024/img_0001.jpg");
         scan->setMainPosition(42);
         scan->cancelPoll();
         return Opened{scan};
       }},
      {"archiver_dlls", [](Walk&) { return Opened{new ArchiverDllsDialog}; }},
      {"volume_restore",
       [](Walk&) { return Opened{new VolumeRestoreDialog(MediumType::Unknown)}; }},
      {"open_database", [](Walk& w) { return Opened{new OpenDatabaseDialog({w.home})}; }},
      {"new_database", [](Walk& w) { return Opened{new NewDatabaseDialog(w.home)}; }},
      {"about", [](Walk&) { return Opened{new AboutDialog}; }},
      {"expand_all", [](Walk&) { return Opened{new ExpandAllDialog}; }},
      {"help",
       [](Walk&) {
         // Set before the page is looked up and shown, so that the help comes from the build
         // folder.
         setHelpFolder(QStringLiteral(VELMOR_UI_BUILD_DIR) + "/help");
         HelpWindow* help = HelpWindow::instance();
         help->showPage(helpPagePath(help_page::kIndex));
         return Opened{help};
       }},
  };
  return cases;
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { initGuiResources(); }

  // Makes one row for each window and language, the English ones first: "find en" comes in the
  // first round, "find ja" in the second.
  void textsFitTheirWidgets_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("japanese");
    for (bool japanese : {false, true})
      for (const auto& c : windowCases())
        QTest::newRow(qPrintable(QString("%1 %2").arg(c.first, japanese ? "ja" : "en")))
            << QString::fromLatin1(c.first) << japanese;
  }

  void textsFitTheirWidgets() {
    QFETCH(QString, window);
    QFETCH(bool, japanese);
    // The language is chosen through the environment, so it must be set before the application
    // starts. The old value is put back at the end.
    const QByteArray oldLang = qgetenv("LANG");
    qputenv("LANG", japanese ? "ja_JP.UTF-8" : "C.UTF-8");
    UiSandbox sandbox;
    const QString home = makeWalkDatabase(sandbox.path());
    auto app = sandbox.start({home});
    // Without this check a Japanese row could pass on English texts.
    QCOMPARE(app->japanese(), japanese);
    Walk walk{app.get(), app->frame(), home};
    Opener open;
    for (const auto& c : windowCases())
      if (window == QLatin1String(c.first)) open = c.second;
    Opened opened = open(walk);
    QVERIFY2(opened.window, qPrintable(window + " did not open"));
    // Most openers just construct their window. show() does not block, even for a dialog.
    if (!opened.window->isVisible()) opened.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(opened.window));
    // Lets pending layout and resize events finish, since the texts are measured against the final
    // sizes of their widgets.
    QApplication::processEvents();
    // The result is kept and judged in the last line, so that a window with cut texts is still
    // saved as a picture and cleaned up.
    const QStringList cut = test::cutTexts(opened.window);
    // A dialog is a dialog: a title and a close button, nothing to minimise or maximise.
    const Qt::WindowFlags flags = opened.window->windowFlags();
    // The condition binds dialogs alone; other window types pass by `!dialog`. CustomizeWindowHint
    // has to be set because it turns off the default title bar buttons.
    const bool dialog = opened.window->windowType() == Qt::Dialog;
    QVERIFY2(!dialog || ((flags & Qt::CustomizeWindowHint) &&
                         !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))),
             qPrintable(window + " has the buttons of a main window"));
    test::saveScreenshot(opened.window,
                         QString("window_%1_%2").arg(window, japanese ? "ja" : "en"));
    // Closing may already delete a window that has Qt::WA_DeleteOnClose. The QPointer is null
    // then, and deleting null does nothing. The window goes before the application, because some
    // dialogs were given the document or the views of the frame; the main window itself is left to
    // the application.
    QPointer<QWidget> shown = opened.window;
    shown->close();
    if (!opened.programOwns) delete shown.data();
    app.reset();
    qputenv("LANG", oldLang);
    QVERIFY2(cut.isEmpty(), qPrintable("\n" + cut.join('\n')));
  }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
