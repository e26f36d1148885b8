#pragma once

#include "core/inventory/Catalogues.h"
#include "gui/widgets/RecordBinder.h"

#include <QDate>
#include <QDialog>
#include <QLabel>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace rz {
class Money;
class RecordDataset;
struct ShellState;
} // namespace rz

namespace rz::gui {

class LookupBox;

// The picture area of the part window: the picture centred and scaled in proportion to the area.
class PictureView : public QLabel
{
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rescale();
    QPixmap m_picture;
};

// The part window ("Parts Form"): one part's number, name, related vendor, category, manufacturer and location,
// stock and prices, picture and memo, over the current row of the shared parts dataset, which the calling
// command has put into insert or edit state. It never posts: "&Ok" runs the checks, draws a new part's key and
// hands the row back ready to post.
//
// Leaving "Markup (%)" prices the part from its cost; leaving "Selling Price" gives the markup. The picture
// page keeps only the path of the picture file; a file that is missing or cannot be read shows an empty area
// and a note naming the file, and the part can still be saved.
class PartWindow : public QDialog
{
    Q_OBJECT
public:
    PartWindow(ShellState& state, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    PictureView* picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PriceBox;
    QWidget* buildMainPage();
    QWidget* buildPicturePage();
    LookupBox* addLookup(inventory::Lookup list, const char* objectName);
    void showLookups();
    void choose(const char* column);
    void priceLeft(QLineEdit* box);
    void showPrice(QLineEdit* box, const QVariant& value);
    QString priceRefusal() const;
    void storePrices();
    void choosePicture();
    void showPictureFile(const QString& path);
    void onOk();

    ShellState& m_state;
    RecordDataset& m_parts;
    RecordBinder m_binder;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_id = nullptr;
    LookupBox* m_vendor = nullptr;
    LookupBox* m_category = nullptr;
    LookupBox* m_manufacturer = nullptr;
    LookupBox* m_location = nullptr;
    QLineEdit* m_cost = nullptr;
    QLineEdit* m_markup = nullptr;
    QLineEdit* m_sell = nullptr;
    QLineEdit* m_wholesale = nullptr;
    QLineEdit* m_leadTime = nullptr;
    QDateEdit* m_lastUsed = nullptr;
    QDate m_lastUsedAtOpening;
    ChoiceGroup* m_status = nullptr;
    PictureView* m_picture = nullptr;
    QLabel* m_pictureNote = nullptr;
};

} // namespace rz::gui
