// The keyboard shortcut list: its lines, its window, and the shipped list against the main window's
// menus, so that the list cannot fall behind them.
#include "app/help/shortcut_file.h"
#include "app/help/shortcut_form.h"
#include "app/main_window/main_window_ui.h"
#include "app/services/program_folder.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace lyrovia::gui {
namespace {

TEST(ShortcutFile, SplitsEachLineAtItsFirstHyphenAndSkipsTheOthers) {
    // The heading and the empty line have no hyphen and are skipped. Both kinds of line ending
    // occur, and the last line has none but still counts.
    const auto lines = parseShortcuts("Keyboard shortcuts\r\nPlay - Ctrl+P\r\nZoom-In-Out-Ctrl+=\n\nStop-F7");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Play ", " Ctrl+P"},  // the blanks around the hyphen stay with the texts
        {"Zoom", "In-Out-Ctrl+="},
        {"Stop", "F7"},
    };
    // Stops the test on a wrong count, since the loop below indexes the expected lines by the
    // parsed ones.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].command, expected[i].first) << i;
        EXPECT_EQ(lines[i].keys, expected[i].second) << i;
    }
    // A file that cannot be read gives no list at all, which callers can tell from a list without
    // lines.
    EXPECT_FALSE(readShortcutFile("/nonexistent/shortcuts.txt"));
}

// The parser keeps the blanks around the hyphen, so " Ctrl+P" from the list would not match the
// menu's "Ctrl+P" without this.
QString trimmed(const std::string& s) { return QString::fromStdString(s).trimmed(); }

// Every menu item of the main window that has keys, by its keys.
std::map<QString, QAction*> menuShortcuts(const QMainWindow& window) {
    std::map<QString, QAction*> keys;
    // A std::function, captured by reference, so that the lambda can call itself for submenus of
    // any depth.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu()) walk(a->menu()->actions());
            if (!a->shortcut().isEmpty()) {
                // Portable text is the same on every platform and in every language, so it can be
                // compared with the keys written in the file.
                const QString text = a->shortcut().toString(QKeySequence::PortableText);
                // Not an ASSERT, which cannot be used in a function that returns a value. After a
                // clash the later item takes the key.
                EXPECT_FALSE(keys.count(text)) << "two menu items share " << text.toStdString();
                keys[text] = a;
            }
        }
    };
    walk(window.menuBar()->actions());
    return keys;
}

// Checks both directions with one map: each line of the list takes its item out, and whatever is
// left at the end is missing from the list.
TEST(ShortcutFile, TheShippedListHasExactlyTheMainWindowsShortcuts) {
    QMainWindow window;
    Ui ui;
    buildUi(ui, window);
    std::map<QString, QAction*> menus = menuShortcuts(window);
    // Guards against a walk that finds few or no items, which would leave little to compare.
    ASSERT_GT(menus.size(), 20u);

    const auto lines = readShortcutFile(std::string(LYROVIA_PROGRAM_DIR) + "/" + kShortcutFileName);
    ASSERT_TRUE(lines);
    QFile page(QString(LYROVIA_SOURCE_DIR) + "/docs/help/shortcuts.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString helpPage = QString::fromUtf8(page.readAll());
    for (const ShortcutLine& line : *lines) {
        const QString keys = trimmed(line.keys);
        const QString command = trimmed(line.command);
        // Has to stop here: menus[keys] below would add a null action for an unknown key and then
        // use it. A key listed twice also ends here, as its first line erased the item.
        ASSERT_TRUE(menus.count(keys)) << "no menu item has " << keys.toStdString();
        // The command names the item: every word of its caption is in it.
        QString caption = menus[keys]->text().remove('&');
        // Drops the dots that close a caption, so that "Open..." only asks for the word "Open".
        caption.remove(QRegularExpression("\\.+$"));
        for (const QString& word : caption.split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts))
            EXPECT_TRUE(command.contains(word, Qt::CaseInsensitive))
                << command.toStdString() << " does not name " << caption.toStdString();
        EXPECT_TRUE(helpPage.contains("<span class=\"key\">" + keys + "</span>"))
            << "the help page misses " << keys.toStdString();
        menus.erase(keys);
    }
    for (const auto& [keys, action] : menus)
        ADD_FAILURE() << "the list misses " << action->text().toStdString() << " (" << keys.toStdString()
                      << ")";
}

class ShortcutFormTest : public ::testing::Test {
protected:
    // The program folder is shared by the whole process, and the tests point it at a temporary
    // folder that is gone when they end.
    void TearDown() override { setProgramFolder(LYROVIA_PROGRAM_DIR); }
    // Shows the window modally and closes it with OK once it is up; returns its rows.
    std::vector<std::pair<QString, QString>> showRows() {
        TShortCutForm form;
        std::vector<std::pair<QString, QString>> rows;
        // Has to be queued before exec, which blocks until the window closes. The timer fires once
        // exec runs its event loop, reads the rows and clicks OK; without it the test would hang.
        QTimer::singleShot(0, &form, [&] {
            for (int r = 0; r < form.ListView1->rowCount(); ++r)
                rows.emplace_back(form.ListView1->item(r, 0)->text(), form.ListView1->item(r, 1)->text());
            form.OKButton->click();
        });
        form.exec();
        EXPECT_EQ(form.windowTitle(), "Keyboard Shortcuts");
        return rows;
    }
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
};

TEST_F(ShortcutFormTest, ListsTheFileAfreshEachTimeItShows) {
    QTemporaryDir folder;
    setProgramFolder(folder.path().toStdString());
    QFile file(folder.filePath("shortcuts.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Shortcuts\nPlay - Ctrl+P\nStop - F7\n");
    // Closing writes out what is buffered, so the window finds the whole text when it opens the
    // file.
    file.close();
    const std::vector<std::pair<QString, QString>> first = {{"Play ", " Ctrl+P"}, {"Stop ", " F7"}};
    EXPECT_EQ(showRows(), first);

    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Record - F8\n");
    file.close();
    // The new line shows only if the second window reads the file again instead of keeping the
    // first one's rows.
    EXPECT_EQ(showRows().size(), 3u);
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(ShortcutFormTest, AMissingFileIsReportedAndTheListStaysEmpty) {
    QTemporaryDir folder;
    setProgramFolder(folder.path().toStdString());
    EXPECT_TRUE(showRows().empty());
    // Exactly one box, and a hard stop otherwise, because the next checks read the first entry.
    ASSERT_EQ(boxes_.texts().size(), 1u);
    EXPECT_EQ(boxes_.texts()[0], "File is missing : \r\n" + programFolder() + "shortcuts.txt");
    EXPECT_EQ(boxes_.shown()[0].caption, "Tolvane Lyrovia");
}

}  // namespace
}  // namespace lyrovia::gui
