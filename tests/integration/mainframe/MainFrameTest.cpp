// The configurator's frame in process: which device it opens first, how it
// binds, feeds and unloads page libraries, device switches and plug changes,
// and what it remembers at exit. Devices are installed by fixture drop-ins
// whose folders hold copies of a page library that records its calls.
#include "base/ConfigHome.h"
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/RegistryStore.h"
#include "config/UserRegistryKey.h"
#include "controls/CBitmapBtn.h"
#include "controls/CWarningDlg.h"
#include "mainframe/CMainFrameDlg.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "platform/BusClient.h"
#include "platform/KeyboardPresence.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace vornik::test {
namespace {

namespace fs = std::filesystem;

// This number appears in no logged call in MessagesReachTheLibraryByNumber. PagePathTest sends it
// to the running frame and relies on the answer.
constexpr std::uint32_t kUserMessage = 0x400;

// `key` is used as the registry subkey, the "Name" value, the folder under devices and the folder
// of the device's own config.ini.
struct Device {
    std::string key;
    bool attached = false;
    std::string library = "full"; // which recording page its folder holds; "real": the page
};

// For example, "full" gives VORNIK_TEST_RECORDING_PAGES/full/Setting.so. install copies this file
// into each device folder.
fs::path recordingPage(const std::string& variant) {
    return fs::path(VORNIK_TEST_RECORDING_PAGES) / variant / "Setting.so";
}

// Runs CMainFrameDlg in the test's own process, against a registry made of user.reg in the data
// folder plus the drop-ins written to the scratch folder.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(root / "registry.d");
        // The recording pages append their calls to logFile through this variable; calls() reads
        // them back.
        qputenv("VORNIK_TEST_PAGE_LOG", QByteArray::fromStdString(logFile.string()));
        ASSERT_TRUE(EnsureUserRegistryKey(registry));
    }
    void TearDown() override {
        // The frame goes before the scratch folder, since TearDown runs before members are
        // destroyed. The event pass then runs deletions queued by its destruction.
        frame.reset();
        QCoreApplication::processEvents();
    }

    // Installs the devices in this order: a drop-in, a folder with a page
    // library each, and each one's own plug state.
    void install(const std::vector<Device>& devices) {
        // Opened without append, so every install rewrites devices.reg and drops the devices of an
        // earlier call.
        std::ofstream reg(root / "registry.d" / "devices.reg");
        reg << "Windows Registry Editor Version 5.00\n\n";
        for (const Device& device : devices) {
            // The real page lives in the build tree's device folder with its skin.
            const fs::path folder = device.library == "real" ? fs::path(VORNIK_TEST_DEVICE_DIR)
                                                             : root / "devices" / device.key;
            if (device.library != "real") {
                fs::create_directories(folder);
                fs::copy_file(recordingPage(device.library), folder / "Setting.so",
                              fs::copy_options::overwrite_existing);
            }
            // Each device gets Dll, Name and Path; the order of the entries is the order of
            // `devices`, which gives the neighbour order the frame uses.
            reg << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\" << device.key << "]\n"
                << "\"Dll\"=\"Setting.so\"\n\"Name\"=\"" << device.key << "\"\n"
                << "\"Path\"=\"" << folder.string() << "\"\n\n";
            setAttached(device.key, device.attached);
        }
    }
    // The plug state lives in the user's config home as Plug 1 or 0, in a folder per device key.
    // The frame reads it here, not from the registry entry.
    static void setAttached(const std::string& key, bool attached) {
        const fs::path folder = userConfigHome() / "ORLIN" / key;
        fs::create_directories(folder);
        IniFile config(folder / "config.ini");
        config.writeInt(u"Setting", u"Plug", attached ? 1 : 0);
        config.save();
    }
    void setExitDevice(const std::string& key) {
        registry.writeString(kUserRegistryKey, "ExitDeviceName", key);
    }

    // OnInitDialog may already decide to close, for example after the no-device warning. Showing
    // is skipped then, so frame->isVisible() stays false.
    void open(const fs::path& programFolder = VORNIK_TEST_PROGRAM_DIR) {
        frame = std::make_unique<CMainFrameDlg>(registry, programFolder);
        frame->OnInitDialog();
        if (!frame->closeRequested())
            frame->show();
    }
    // The frame's numbered messages as the page and the service post them.
    void post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        // The second pass runs events queued while the first was being handled, so consequences of
        // the message are in place before the test checks them.
        PostMessage(frame.get(), message, wParam, lParam);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QStringList calls() const {
        QFile file(QString::fromStdString(logFile.string()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The log is reread on every call, so each check sees the calls made so far. A missing
        // file means no call yet, and empty lines are dropped.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void forgetCalls() const { fs::remove(logFile); }

    QTemporaryDir scratch;
    // Members initialise in declaration order: root needs scratch's path, and logFile and registry
    // need root, so this order must stay.
    fs::path root = scratch.path().toStdString();
    fs::path logFile = root / "calls.log";
    RegistryStore registry{DataFolder() / "user.reg", {root / "registry.d"}};
    std::unique_ptr<CMainFrameDlg> frame;
};

struct FirstDeviceCase {
    const char* name;
    std::string exitDevice;
    std::vector<bool> attached; // devices A, B, C
    // nullptr means no device may open; the test then expects exactly one warning and no call
    // logged.
    const char* opened;         // none: the no-device warning ends the frame
};

class FirstDeviceTest : public MainFrameTest,
                        public ::testing::WithParamInterface<FirstDeviceCase> {};

// Runs one startup case: install devices A, B and C with the case's plug states, store the exit
// device, and open the frame.
TEST_P(FirstDeviceTest, TheFrameOpensTheRightDevice) {
    const FirstDeviceCase& c = GetParam();
    install({{"A", c.attached[0]}, {"B", c.attached[1]}, {"C", c.attached[2]}});
    setExitDevice(c.exitDevice);
    // Each modal box shown during open() is answered with Return and counted in answerer.boxes.
    ModalAnswerer answerer(Qt::Key_Return);
    open();
    if (!c.opened) {
        EXPECT_EQ(answerer.boxes, 1);
        EXPECT_TRUE(frame->closeRequested());
        EXPECT_TRUE(calls().isEmpty());
        return;
    }
    EXPECT_EQ(answerer.boxes, 0);
    ASSERT_FALSE(calls().isEmpty());
    // The first logged call names the device that opened, because each recording page logs under
    // the name of the folder it was loaded from.
    EXPECT_EQ(calls().front(), QStringLiteral("%1 InitialPageInfo 1").arg(c.opened));
    EXPECT_EQ(frame->skinFolder(), root / "devices" / c.opened);
}

// Worked cases. A missing "Z" falls back to the first attached device, A. An unattached exit
// device A passes to the next attached one, B. With exit device C and only A attached, A opens,
// though it comes before C. With nothing attached, nothing opens.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstDeviceTest,
    ::testing::Values(FirstDeviceCase{"ExitDeviceNotInstalled", "Z", {true, true, false}, "A"},
                      FirstDeviceCase{"ExitDeviceGoneNextOpens", "A", {false, true, true}, "B"},
                      FirstDeviceCase{"OnlyTheExitDevice", "A", {true, false, false}, "A"},
                      FirstDeviceCase{"OnlyOneBelow", "C", {true, false, false}, "A"},
                      FirstDeviceCase{"NoneAttached", "A", {false, false, false}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, TheLibraryIsCalledInOrderAndToldTheNeighbours) {
    install({{"A", true}, {"B", false}, {"C", true}});
    setExitDevice("A");
    open();
    // A has no attached device before it, and B is unattached, so C is A's only neighbour: "[]
    // [C]".
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("A InitialPageInfo 1"),
                                    QStringLiteral("A SetPreAndNextDev [] [C]")}));
    // The recording page's widget is expected to be a child of the frame, found by its object
    // name.
    EXPECT_NE(frame->findChild<QWidget*>(QStringLiteral("RecordingPage")), nullptr);
}

TEST_F(MainFrameTest, ADeviceWithoutPlugValuesOfItsOwnTakesTheServices) {
    install({{"A", false}, {"B", false}});
    // With B's own config folder removed, B has no Plug value of its own. The service's Plug 1 in
    // the data folder then makes B count as attached, while A's own 0 keeps A out.
    fs::remove_all(userConfigHome() / "ORLIN" / "B");
    IniFile service(DataFolder() / "config.ini");
    service.writeInt(u"Setting", u"Plug", 1);
    ASSERT_TRUE(service.save());
    open();
    ASSERT_FALSE(calls().isEmpty());
    EXPECT_EQ(calls().front(), QStringLiteral("B InitialPageInfo 1"));
}

TEST_F(MainFrameTest, DebugModeOpensTheDebugDeviceFromTheProgramFolder) {
    install({{"A", true}, {"B", false}});
    const fs::path program = root / "program";
    fs::create_directories(program);
    // Symlinks give the scratch program folder the build tree's images, buttons and strings. Only
    // FrameSkins.xml and Setting.so are its own.
    for (const char* entry : {"skins", "FrameSkins", "FrameButtons.xml", "Strings.xml"})
        fs::create_symlink(fs::path(VORNIK_TEST_PROGRAM_DIR) / entry, program / entry);
    std::ofstream(program / "FrameSkins.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FRAMESKINS><BASE><BK_MASK>Frame_Mask.bmp"
           "</BK_MASK></BASE><DEBUG><DEBUG>1</DEBUG><DEBUG_NAME>B</DEBUG_NAME></DEBUG>"
           "</FRAMESKINS>\n";
    // The library logs under its folder's name, hence "program" in the first logged call instead
    // of a device key.
    fs::copy_file(recordingPage("full"), program / "Setting.so");
    open(program);
    ASSERT_FALSE(calls().isEmpty());
    EXPECT_EQ(calls().front(), QStringLiteral("program InitialPageInfo 1"));
    // Debug mode makes B current, as DEBUG_NAME names it, though only A is attached.
    EXPECT_EQ(frame->devices().KeyAt(frame->devices().current()), "B");
    // The size comes from Frame_Mask.bmp, found through the symlinked skins folder.
    EXPECT_EQ(frame->size(), QSize(1180, 720));
}

// The frame's description files and image folders are found as on a file
// system that ignores case, like every other skin and description file.
TEST_F(MainFrameTest, TheFrameFindsItsSkinWhateverTheCaseOfItsNames) {
    const fs::path built = VORNIK_TEST_PROGRAM_DIR;
    const struct {
        const char* skins;
        const char* buttons;
        const char* imageFolder;
        const char* warningFolder;
    } cases[] = {
        {"FrameSkins.xml", "FrameButtons.xml", "skins", "FrameSkins"},
        {"frameskins.xml", "framebuttons.xml", "Skins", "frameskins"},
        {"FRAMESKINS.XML", "FRAMEBUTTONS.XML", "SKINS", "FRAMESKINS"},
    };
    // With nothing attached, open() shows the frame's warning modally, and the timer below reads
    // the warning and closes it.
    install({{"A", false}}); // nothing attached: the frame's own warning shows
    MarkupDoc builtButtons;
    ASSERT_TRUE(loadDescription(builtButtons, built / "FrameButtons.xml"));
    // The expected place of the warning's OK button is parsed once from the built
    // FrameButtons.xml.
    const ButtonDescriptor agree =
        parseButtonDescriptor(LookupText(builtButtons, u"WARN_DLG", u"BUTTON_OK_3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skins);
        // Each spelling gets its own program folder, so no file from an earlier case can be found
        // instead.
        const fs::path program = root / ("program-" + std::string(c.skins));
        fs::create_directories(program);
        fs::copy_file(built / "FrameSkins.xml", program / c.skins);
        fs::copy_file(built / "FrameButtons.xml", program / c.buttons);
        fs::create_symlink(built / "skins", program / c.imageFolder);
        fs::create_symlink(built / "FrameSkins", program / c.warningFolder);
        fs::create_symlink(built / "Strings.xml", program / "Strings.xml");

        QRect agreePlace;
        bool warningPicture = false;
        QTimer poll;
        // The warning runs modally inside open(), so only a timer started beforehand can inspect
        // it. done(1) lets open() return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* warning = dynamic_cast<CWarningDlg*>(QApplication::activeModalWidget());
            if (!warning)
                return;
            warningPicture = !warning->background().isNull();
            if (const CBitmapBtn* agree = warning->button(u"BUTTON_OK_3"))
                agreePlace = agree->geometry();
            warning->done(1);
        });
        poll.start(10);
        open(program);
        EXPECT_EQ(frame->size(), QSize(1180, 720)) << "the outline of FrameSkins.xml";
        EXPECT_TRUE(warningPicture);
        // The descriptor's right and bottom lie one past the button, while QRect(QPoint, QPoint)
        // includes its corner point. For left 10 and right 110, this gives a width of 100.
        EXPECT_EQ(agreePlace,
                  QRect(QPoint(agree.left, agree.top), QPoint(agree.right - 1, agree.bottom - 1)))
            << "the place FrameButtons.xml gives";
        // Destroyed before the next case, so that case's open() builds a new frame from its own
        // folder.
        frame.reset();
    }
}

// The frame's warning carries its message in its picture, so each language
// has pictures of its own; a language without them gets the English ones.
TEST_F(MainFrameTest, TheFrameWarnsInTheUsersLanguage) {
    install({{"A", false}}); // nothing attached: the frame's own warning shows
    const fs::path warnings = fs::path(VORNIK_TEST_PROGRAM_DIR) / "FrameSkins" / "Warn";
    const struct {
        const char* locale;
        fs::path pictures;
    } cases[] = {
        {"de_DE.UTF-8", warnings / "de"},
        {"zh_CN.UTF-8", warnings / "zh_CN"},
        {"pt_BR.UTF-8", warnings}, // no translation
        {"C", warnings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Clearing LANGUAGE, LC_ALL and LC_MESSAGES leaves LANG alone to pick the language.
        qputenv("LANG", c.locale);
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        QImage shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* warning = dynamic_cast<CWarningDlg*>(QApplication::activeModalWidget())) {
                shown = warning->background();
                warning->done(1);
            }
        });
        poll.start(10);
        open();
        const QImage expected(QString::fromStdString((c.pictures / "Warn0_Normal.png").string()));
        ASSERT_FALSE(expected.isNull());
        // Both images are converted to one format, so the comparison is of pixels, not of how each
        // file was stored.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32));
        frame.reset();
    }
}

struct ArrivalCase {
    const char* name;
    bool keyboardComes; // else the plug procedure ends without one
};

class KeyboardArrivalTest : public MainFrameTest,
                            public ::testing::WithParamInterface<ArrivalCase> {
protected:
    // The frame's line while it waits, found by the text the skin gives it.
    CBitmapBtn* connectingLine() const {
        // The text is looked up each time, so the search matches whatever language Strings.xml
        // gives the line.
        MarkupDoc strings;
        loadDescription(strings, fs::path(VORNIK_TEST_PROGRAM_DIR) / "Strings.xml");
        const QString text =
            QString::fromStdU16String(LookupText(strings, u"FRAME", u"TEXT_CONNECTING"));
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (auto* line = dynamic_cast<CBitmapBtn*>(child); line && line->caption() == text)
                return line;
        return nullptr;
    }
};

// Opened while the service sets a keyboard up, the frame shows itself with
// its line instead of the no-device warning. The service tells it of the
// keyboard a moment before it saves the plug state, and the frame opens the
// page once that is saved. A plug procedure that ends without a keyboard
// gets the warning after all.
TEST_P(KeyboardArrivalTest, TheFrameWaitsForTheKeyboardTheServiceSetsUp) {
    install({{"A", false}});
    // The frame asks this callback for the keyboard's presence. The test changes `presence` later,
    // and the frame sees it through the captured reference.
    std::optional<KeyboardPresence> presence = KeyboardPresence::Arriving;
    ModalAnswerer answerer(Qt::Key_Return);
    frame = std::make_unique<CMainFrameDlg>(registry, VORNIK_TEST_PROGRAM_DIR,
                                            [&presence] { return presence; });
    frame->OnInitDialog();
    ASSERT_FALSE(frame->closeRequested());
    frame->show();
    EXPECT_TRUE(frame->waitingForKeyboard());
    const CBitmapBtn* line = connectingLine();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->caption().isEmpty());
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(line->geometry().isEmpty());
    EXPECT_TRUE(frame->rect().contains(line->geometry()));
    // No page, so nobody asks for a neighbour.
    post(kHolderSwitchDevice, 0, 1);
    EXPECT_EQ(answerer.boxes, 0);
    EXPECT_TRUE(calls().isEmpty());

    if (GetParam().keyboardComes) {
        post(msg::kDevicePlug, 1, 0);
        // The plug message arrives while A's config still says unattached, so the frame must keep
        // waiting.
        EXPECT_TRUE(frame->waitingForKeyboard()) << "the plug state is not saved yet";
        setAttached("A", true);
        presence = KeyboardPresence::Attached;
        // The page opens only once both the saved plug state and the presence say the keyboard is
        // there.
        ASSERT_TRUE(processEventsUntil([this] { return !calls().isEmpty(); }));
        EXPECT_EQ(calls().front(), QStringLiteral("A InitialPageInfo 1"));
        EXPECT_FALSE(frame->waitingForKeyboard());
        EXPECT_EQ(connectingLine(), nullptr);
        EXPECT_FALSE(frame->closeRequested());
    } else {
        // The presence changes before the plug message, so the frame, on reading it, finds no
        // keyboard coming.
        presence = KeyboardPresence::None;
        post(msg::kDevicePlug, 0, 0);
        EXPECT_TRUE(frame->closeRequested());
        EXPECT_TRUE(calls().isEmpty());
    }
    EXPECT_EQ(answerer.boxes, GetParam().keyboardComes ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, KeyboardArrivalTest,
                         ::testing::Values(ArrivalCase{"KeyboardComes", true},
                                           ArrivalCase{"ProcedureEndsWithoutIt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, WithADamagedFrameSkinThePageStillShows) {
    install({{"A", true}});
    const fs::path program = root / "program";
    fs::create_directories(program);
    // A truncated file that no XML parser accepts.
    std::ofstream(program / "FrameSkins.xml") << "<FRAMESKINS><BASE><BK_MASK>Frame_";
    open(program);
    ASSERT_FALSE(calls().isEmpty());
    EXPECT_EQ(calls().front(), QStringLiteral("A InitialPageInfo 1"));
    // Without a usable skin, the frame takes the size of the page it hosts.
    EXPECT_EQ(frame->size(), QSize(100, 100)); // the recording page's
}

TEST_F(MainFrameTest, SwitchRequestsOpenTheNearestAttachedNeighbour) {
    install({{"A", true}, {"B", true}, {"C", true}});
    setExitDevice("B");
    open();
    // B stays current after the refresh; each switch below starts from an unattached device.
    setAttached("B", false); // B stays current though no longer attached
    frame->devices().RefreshDeviceList();
    for (const auto& [direction, opened] : {std::pair{-1, "A"}, std::pair{1, "C"}}) {
        // B is selected again in each pass, so both directions are measured from B: previous gives
        // A, next gives C.
        frame->SelectDevice(frame->devices().FindDevice("B"));
        forgetCalls();
        post(kHolderSwitchDevice, 0, direction);
        ASSERT_GE(calls().size(), 2) << direction;
        EXPECT_EQ(calls().at(0), QStringLiteral("B UnIntialPageInfo"));
        EXPECT_EQ(calls().at(1), QStringLiteral("%1 InitialPageInfo 1").arg(opened));
    }

    // Closing after the switch to C remembers C.
    frame.reset();
    // The frame stores its current device when it is destroyed. The last switch went to C.
    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, kUserRegistryKey, "ExitDeviceName"),
              "C");
}

// A is the only attached device, so a next request finds no neighbour; the frame warns once, then
// hides.
TEST_F(MainFrameTest, ANextRequestWithoutAttachedNeighbourWarnsAndEnds) {
    install({{"A", true}, {"B", false}, {"C", false}});
    open();
    ModalAnswerer answerer(Qt::Key_Return);
    post(kHolderSwitchDevice, 0, 1);
    EXPECT_EQ(answerer.boxes, 1);
    // One more event pass lets the close that follows the answered box take effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainFrameTest, MessagesReachTheLibraryByNumber) {
    install({{"A", true}});
    open();
    forgetCalls();
    post(0x0100, 1, 2);
    post(kUserMessage, 3, 4);
    post(0x0401, 5, 6);
    post(0x0658, 7, 8);
    // 0x0100 is 256 and reaches ProcessParentDef. 0x0401 is 1025 and 0x0658 is 1624, both reaching
    // ProcessFunction. kUserMessage (1024) produces no line, so the frame does not pass it on.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("A ProcessParentDef 256 1 2"),
                                    QStringLiteral("A ProcessFunction 1025 5 6"),
                                    QStringLiteral("A ProcessFunction 1624 7 8")}));
}

TEST_F(MainFrameTest, ALibraryWithOnlyInitialPageInfoGetsNothingElse) {
    // The "only-initial" library has only InitialPageInfo: no neighbour call for attached B, no
    // message forwarding and no key filtering may be attempted.
    install({{"A", true, "only-initial"}, {"B", true}});
    open();
    post(0x0401, 0, 0);
    post(0x0100, 0, 0);
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_EQ(calls(), QStringList{QStringLiteral("A InitialPageInfo 1")});
}

TEST_F(MainFrameTest, ALibraryThatStaysLoadedIsReusedWhenItsDeviceComesBack) {
    install({{"A", true, "stays-loaded"}, {"B", true}});
    open();
    post(kHolderSwitchDevice, 0, 1);
    const fs::path library = root / "devices" / "A" / "Setting.so";
    // RTLD_NOLOAD returns a handle only for a library already loaded, and adds a reference to it,
    // hence the dlclose.
    void* stillLoaded = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stillLoaded, nullptr);
    if (stillLoaded)
        dlclose(stillLoaded);
    post(kHolderSwitchDevice, 0, -1);
    // The same module: its call count went on.
    EXPECT_TRUE(calls().contains(QStringLiteral("A UnIntialPageInfo")));
    EXPECT_EQ(calls().back(), QStringLiteral("A SetPreAndNextDev [] [B]"));
    // A second InitialPageInfo numbered 2 shows that the same loaded module, with its counter,
    // served A again.
    EXPECT_TRUE(calls().contains(QStringLiteral("A InitialPageInfo 2")));

    // An ordinary library is closed when its device goes.
    post(kHolderSwitchDevice, 0, 1);
    const fs::path other = root / "devices" / "B" / "Setting.so";
    post(kHolderSwitchDevice, 0, -1);
    // B's library must be unloaded once the frame leaves B, unlike A's "stays-loaded" one.
    EXPECT_EQ(dlopen(other.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(MainFrameTest, EscapeAndEnterNeverCloseTheFrameUnlessThePageTakesThem) {
    install({{"A", true}});
    open();
    QWidget* page = frame->findChild<QWidget*>(QStringLiteral("RecordingPage"));
    ASSERT_NE(page, nullptr);
    forgetCalls();
    // Two targets times four keys make eight filtered calls. The page's Escape, Return and Enter,
    // handed back to the frame, add three more, making the eleven checked below.
    for (QWidget* target : {static_cast<QWidget*>(frame.get()), page})
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F5})
            QTest::keyClick(target, key);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    // The library saw each key first, and the page's Escape and Enter again
    // when the page left them to the frame.
    EXPECT_EQ(calls().filter(QStringLiteral("DllPreTranslateMessage")).size(), 11);
}

TEST_F(MainFrameTest, APlugChangeRefreshesTheNeighboursAndClosesWhenTheDeviceWent) {
    install({{"A", true}, {"B", false}});
    open();
    setAttached("B", true);
    forgetCalls();
    // The registry's DevicePlug is written before each message, so the frame reads a value that
    // agrees with it.
    registry.writeDword(kUserRegistryKey, "DevicePlug", 1);
    post(msg::kDevicePlug, 1, 0);
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("A SetPreAndNextDev [] [B]"),
                                    QStringLiteral("A ProcessFunction 21505 1 1")}));
    EXPECT_TRUE(frame->isVisible());

    // The device is gone and the library answers 1: the frame closes itself.
    registry.writeDword(kUserRegistryKey, "DevicePlug", 0);
    post(msg::kDevicePlug, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainFrameTest, TheRealPageClosesTheFrameWhenTheKeyboardGoes) {
    // "real" installs the actual page from the build tree; only its reaction to an unplug is under
    // test.
    install({{"K110", true, "real"}});
    open();
    ASSERT_NE(findPage(*frame), nullptr);
    registry.writeDword(kUserRegistryKey, "DevicePlug", 1);
    post(msg::kDevicePlug, 1, 0);
    EXPECT_TRUE(frame->isVisible());
    post(msg::kDevicePlug, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
}

struct BadDeviceCase {
    const char* name;
    std::string reg;
    bool warns; // no device at all, or only a skin
};

class BadInstallTest : public MainFrameTest, public ::testing::WithParamInterface<BadDeviceCase> {};

TEST_P(BadInstallTest, TheFrameShowsOnlyItsSkinOrWarnsButNeverFails) {
    QString reg = QString::fromStdString(GetParam().reg);
    // @ROOT@ stands for the scratch folder, so the NotALibrary case points at the folder created
    // below.
    reg.replace(QStringLiteral("@ROOT@"), QString::fromStdString(root.string()));
    std::ofstream(root / "registry.d" / "bad.reg") << "Windows Registry Editor Version 5.00\n\n"
                                                   << reg.toStdString();
    // X is marked attached, so any usable entry for it would be chosen.
    setAttached("X", true);
    fs::create_directories(root / "notalibrary");
    std::ofstream(root / "notalibrary" / "Setting.so") << "not an ELF file";
    ModalAnswerer answerer(Qt::Key_Return);
    open();
    EXPECT_EQ(answerer.boxes, GetParam().warns ? 1 : 0);
    EXPECT_EQ(findPage(*frame), nullptr);
    // Messages to a frame without a page must not fail; the test passes as long as nothing
    // crashes.
    post(0x0401, 0, 0);
    post(msg::kDevicePlug, 1, 0);
}

// An entry without values, with a missing or 301-character path, or pointing at a non-ELF file
// leaves a frame with only its skin. A file cut off mid-line leaves no device at all, and the
// frame warns.
INSTANTIATE_TEST_SUITE_P(
    Installs, BadInstallTest,
    ::testing::Values(
        BadDeviceCase{"NoValues", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\X]\n", false},
        BadDeviceCase{"MissingPath",
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\X]\n\"Path\"=\"/nonexistent/x\"\n",
                      false},
        BadDeviceCase{"PathTooLong",
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\X]\n\"Path\"=\"/" +
                          std::string(300, 'p') + "\"\n",
                      false},
        BadDeviceCase{
            "NotALibrary",
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\X]\n\"Path\"=\"@ROOT@/notalibrary\"\n", false},
        BadDeviceCase{"DamagedFile", "[HKEY_LOCAL_MACHINE\\SOFTW\n\"Pa", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PagePathCase {
    const char* name;
    std::string path; // the device's "Path"; @ROOT@ is the test's folder
    bool opens;
};

class PagePathTest : public MainFrameTest, public ::testing::WithParamInterface<PagePathCase> {};

// The real program, so that the loader's search path is the one it has:
// a page library waits wherever a search would look, on the library path
// and below the current folder, and only a folder named in full may open one.
TEST_P(PagePathTest, TheFrameOpensAPageLibraryOnlyFromAFullFolderName) {
    // The copy here is the one the loader's library path could offer if the frame ever let it
    // search.
    const fs::path searched = root / "searched";
    fs::create_directories(searched);
    fs::copy_file(recordingPage("full"), searched / "Setting.so");
    // install creates devices/X with a library below the scratch folder and marks X attached. The
    // drop-in it writes is then replaced by one that has only "Path".
    install({{"X", true}});
    QString path = QString::fromStdString(GetParam().path);
    path.replace(QStringLiteral("@ROOT@"), QString::fromStdString(root.string()));
    std::ofstream(root / "registry.d" / "devices.reg")
        << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\X]\n"
        << "\"Path\"=\"" << path.toStdString() << "\"\n";

    const QString started = QDir::currentPath();
    // The child inherits the scratch folder as its current folder, so "devices/X" and
    // "./devices/X" would resolve to the installed library.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(root.string())));
    ChildProcess configurator(
        ChildProcess::builtProgram(QStringLiteral("vornik")), {},
        {QStringLiteral("LD_LIBRARY_PATH=") + QString::fromStdString(searched.string()),
         QStringLiteral("VORNIK_MACHINE_REGISTRY_DIR=") +
             QString::fromStdString((root / "registry.d").string())});
    // The test's own process gets its folder back at once; the child has already been given its
    // own.
    QDir::setCurrent(started);
    ASSERT_TRUE(processEventsUntil([] { return windowExists(windows::frame()); }))
        << configurator.lines().join(u'\n').toStdString();
    // Answered once the frame has opened its first device.
    ASSERT_TRUE(sendWindowMessage(windows::frame(), kUserMessage, 0, 0, 10000).ok());
    // A log line exists exactly when the frame loaded some page library. Only the full folder name
    // may produce one.
    EXPECT_EQ(!calls().isEmpty(), GetParam().opens) << calls().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, PagePathTest,
                         ::testing::Values(PagePathCase{"Empty", "", false},
                                           PagePathCase{"Relative", "devices/X", false},
                                           PagePathCase{"DotRelative", "./devices/X", false},
                                           PagePathCase{"Full", "@ROOT@/devices/X", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vornik::test
