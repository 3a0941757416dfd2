#include "app/services/prompt_service.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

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
    std::vector<std::string> openFileNames(const std::string& title, const std::string& folder,
                                           const std::string& filter) override {
        std::vector<std::string> names;
        for (const QString& name : QFileDialog::getOpenFileNames(
                 nullptr, QString::fromStdString(title), QString::fromStdString(folder), qtFilter(filter)))
            names.push_back(QFile::encodeName(name).toStdString());  // the bytes of the name
        return names;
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

}  // namespace lyrovia::gui
