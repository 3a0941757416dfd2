#include "app/prompt_service.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace lyrovia::gui {
namespace {

// "Supported Types (*.mid)|*.MID;*.mid|..." as Qt name filters: "Supported Types (*.MID *.mid)".
QString qtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const int paren = name.indexOf('(');
        if (paren > 0) name = name.left(paren).trimmed();
        out << QString("%1 (%2)").arg(name, parts[i + 1].split(';').join(' '));
    }
    return out.join(";;");
}

class QtPrompts : public PromptService {
public:
    std::string openFileName(const std::string& folder, const std::string& filter) override {
        return QFileDialog::getOpenFileName(nullptr, QString(), QString::fromStdString(folder),
                                            qtFilter(filter))
            .toStdString();
    }
    SaveChoice saveFileName(const std::string& folder, const std::string& fileName, const std::string& filter,
                            int filterIndex) override {
        const QStringList filters = qtFilter(filter).split(";;");
        QString selected = filters.value(filterIndex - 1, filters.value(0));
        // We ask about existing files ourselves, after our own extension rule has named the file.
        const QString name =
            QFileDialog::getSaveFileName(nullptr, QString(), QString::fromStdString(folder + fileName),
                                         filters.join(";;"), &selected, QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty()) return {};
        return {name.toStdString(), static_cast<int>(filters.indexOf(selected)) + 1};
    }
    LyricFontChoice chooseFont(const LyricFontChoice& current, bool* ok) override {
        TLyricFontDialog dialog(current);
        const bool chosen = dialog.exec() == QDialog::Accepted;
        if (ok) *ok = chosen;
        return chosen ? dialog.choice() : current;
    }
    QColor chooseColour(const QColor& current, bool* ok) override {
        const QColor colour = QColorDialog::getColor(current);
        if (ok) *ok = colour.isValid();
        return colour.isValid() ? colour : current;
    }
    std::string chooseFolder(const std::string& title, const std::string& startFolder) override {
        return QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title),
                                                 QString::fromStdString(startFolder),
                                                 QFileDialog::ShowDirsOnly)
            .toStdString();
    }
    void openWebPage(const std::string& url) override {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }
};

QtPrompts g_qt;
PromptService* g_service = &g_qt;

}  // namespace

int PromptService::message(messages::Handle owner, const std::string& text, const std::string& caption,
                           unsigned flags) {
    return messages::showMessageBox(owner, text, caption, flags);
}

PromptService& prompts() { return *g_service; }

PromptService* setPromptService(PromptService* service) {
    PromptService* previous = g_service;
    g_service = service ? service : &g_qt;
    return previous;
}

int ask(messages::Handle owner, const std::string& text, unsigned flags) {
    return prompts().message(owner, text, kCaption, flags);
}

ScriptedPrompts::ScriptedPrompts() : previous_(setPromptService(this)) {}
ScriptedPrompts::~ScriptedPrompts() { setPromptService(previous_); }

namespace {
// The next scripted answer, if the test queued one.
template <typename T> std::optional<T> nextAnswer(std::deque<T>& answers) {
    if (answers.empty()) return std::nullopt;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}
// A dialog that reports whether it was confirmed: the answer when one was queued, else cancelled.
template <typename T> T confirmedAnswer(std::deque<std::optional<T>>& answers, const T& current, bool* ok) {
    const std::optional<T> answer = nextAnswer(answers).value_or(std::nullopt);
    if (ok) *ok = answer.has_value();
    return answer.value_or(current);
}
}  // namespace

std::string ScriptedPrompts::openFileName(const std::string& folder, const std::string& filter) {
    dialogFolders.push_back(folder);
    openFilters.push_back(filter);
    return nextAnswer(fileAnswers).value_or(std::string());
}

PromptService::SaveChoice ScriptedPrompts::saveFileName(const std::string& folder,
                                                        const std::string& fileName,
                                                        const std::string& filter, int filterIndex) {
    saveDialogs.push_back({folder + fileName, filterIndex});
    saveFilters.push_back(filter);
    const std::optional<SaveChoice> queued = nextAnswer(saveAnswers);
    if (!queued) return {};
    SaveChoice answer = *queued;
    if (answer.filterIndex == 0) answer.filterIndex = filterIndex;
    return answer;
}

LyricFontChoice ScriptedPrompts::chooseFont(const LyricFontChoice& current, bool* ok) {
    fontsShown.push_back(current);
    return confirmedAnswer(fontAnswers, current, ok);
}

QColor ScriptedPrompts::chooseColour(const QColor& current, bool* ok) {
    coloursShown.push_back(current);
    return confirmedAnswer(colourAnswers, current, ok);
}

std::string ScriptedPrompts::chooseFolder(const std::string& title, const std::string&) {
    folderTitles.push_back(title);
    return nextAnswer(folderAnswers).value_or(std::string());
}

void ScriptedPrompts::openWebPage(const std::string& url) { webPages.push_back(url); }

}  // namespace lyrovia::gui
