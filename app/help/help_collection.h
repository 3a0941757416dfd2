// The program's help collection, read only: its pages, the page of a context id, the bytes of a page.
// The collection file and its compressed pages lie in the program's folder, built from the help project.
// Needs no display (the command-line tool lists pages with it). GUI thread of the owning program.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class QHelpEngineCore;

namespace lyrovia::gui::help {

constexpr const char* kCollectionFileName = "Lyrovia.qhc";
constexpr const char* kHomePage = "how_to_use_help.html";

// The collection file in the program's folder.
QString collectionPath();

class HelpCollection {
public:
    explicit HelpCollection(const QString& collectionFile = collectionPath());
    ~HelpCollection();

    // False when the file is missing or is not a help collection holding our pages; error() says why.
    bool isValid() const { return valid_; }
    const QString& error() const { return error_; }

    struct Page {
        QString file;   // "main_window.html"
        QString title;  // the page's <title>
    };
    // Every page, by file name.
    QList<Page> pages() const;
    // The page's address; empty when the collection has no such page.
    QUrl pageUrl(const QString& file) const;
    // The page (with its anchor) a help context opens; empty when the id is unknown.
    QUrl contextUrl(int id) const;
    // A page's bytes; empty when it does not exist.
    QByteArray fileData(const QUrl& url) const;

private:
    std::unique_ptr<QHelpEngineCore> engine_;
    QString namespace_;
    bool valid_ = false;
    QString error_;
};

// The address of a page of our help (whether or not it exists).
QUrl pageAddress(const QString& file);
// The text between <title> and </title>, or the empty string.
QString pageTitle(const QByteArray& html);

}  // namespace lyrovia::gui::help
