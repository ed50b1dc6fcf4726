/*
 * Builds a navigation bar that owns a word table and a single selection model, and moves that
 * model's current row. open closes any earlier store, opens the table, creates a fresh selection
 * model over its model, shares both with a bound grid and selects row 0. close detaches the grid
 * before deleting the selection model and closing the table. Every move goes through
 * setCurrentRow, which clamps to the last row and ignores a negative target. Table changes run
 * through keepCurrentRow, which restores a current row afterwards, even when the change throws.
 */
#include "screens/datacontrol.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <climits>

namespace {

// One of the bar's buttons: a raised panel with a triangle pointing the way
// it moves, and a stop line for the first and the last row.
class MoveButton : public QAbstractButton {
public:
    enum Kind { First, Previous, Next, Last };

    MoveButton(Kind kind, QWidget *parent) : QAbstractButton(parent), m_kind(kind)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        option.initFrom(this);
        // The triangle below also shifts one pixel while the button is held down, so it looks
        // pressed in.
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        p.drawPrimitive(QStyle::PE_PanelButtonCommand, option);

        // The triangle is 36% of the shorter side: a 25×25 button gives size 9, with the tip 4.5
        // from the centre.
        const qreal size = qMin(width(), height()) * 0.36;
        const QPointF c = QRectF(rect()).center() + (isDown() ? QPointF(1, 1) : QPointF());
        const bool left = m_kind == First || m_kind == Previous;
        const qreal tip = left ? -size / 2 : size / 2;
        QPolygonF triangle;
        triangle << QPointF(c.x() + tip, c.y()) << QPointF(c.x() - tip, c.y() - size / 2)
                 << QPointF(c.x() - tip, c.y() + size / 2);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawPolygon(triangle);
        if (m_kind == First || m_kind == Last) {
            // The 1.5-wide stop bar sits 0.5 outside the tip: for First it runs from tip−2 to
            // tip−0.5, and for Last it starts at tip+0.5.
            const qreal x = c.x() + tip + (left ? -2.0 : 0.5);
            p.drawRect(QRectF(x, c.y() - size / 2, 1.5, size));
        }
    }

private:
    Kind m_kind;
};

} // namespace

DataControl::DataControl(const QString &caption, QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("宋体"), 9));
    // The system's window colours: those of a text window, not of a dialog.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
    setPalette(colours);
    setAutoFillBackground(true);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_first = new MoveButton(MoveButton::First, this);
    m_previous = new MoveButton(MoveButton::Previous, this);
    m_next = new MoveButton(MoveButton::Next, this);
    m_last = new MoveButton(MoveButton::Last, this);

    connect(m_first, &QAbstractButton::clicked, this, &DataControl::moveFirst);
    connect(m_previous, &QAbstractButton::clicked, this, &DataControl::movePrevious);
    connect(m_next, &QAbstractButton::clicked, this, &DataControl::moveNext);
    connect(m_last, &QAbstractButton::clicked, this, &DataControl::moveLast);
}

DataControl::~DataControl()
{
    close();
}

void DataControl::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Square buttons as high as the bar, two at each end; the caption between.
    const QRect r = contentsRect();
    const int side = r.height();
    m_first->setGeometry(r.left(), r.top(), side, side);
    m_previous->setGeometry(r.left() + side, r.top(), side, side);
    // The caption takes what the four buttons leave: in a 120×20 contents rect the buttons use 80
    // and the caption gets 40.
    m_caption->setGeometry(r.left() + 2 * side, r.top(), r.width() - 4 * side, side);
    // r.right() is the last pixel column, so adding 1 makes the last button end exactly at the
    // edge.
    m_next->setGeometry(r.right() + 1 - 2 * side, r.top(), side, side);
    m_last->setGeometry(r.right() + 1 - side, r.top(), side, side);
}

void DataControl::open(const QString &path)
{
    // Closing first drops the old selection model and the grid's link to it, so reopening never
    // leaves two.
    close();
    m_table.open(path);
    connect(m_table.model(), &wordstore::WordModel::readFailed, this, &DataControl::readFailed);
    m_selection = new QItemSelectionModel(m_table.model(), this);
    attachGrid();
    // This must come after the selection model exists; otherwise setCurrentRow returns without
    // doing anything.
    moveFirst();
}

void DataControl::close()
{
    // The grid lets go of the model before the selection model it shares is deleted.
    if (m_grid)
        m_grid->setModel(nullptr);
    delete m_selection;
    m_selection = nullptr;
    m_table.close();
}

void DataControl::bind(QAbstractItemView *grid)
{
    m_grid = grid;
    attachGrid();
}

void DataControl::attachGrid()
{
    // This is called from both bind and open, and waits until both a grid and a selection model
    // exist, so the order of those calls does not matter.
    if (!m_grid || !m_selection)
        return;
    m_grid->setModel(m_table.model());
    // The view builds its own selection model in setModel; that one is replaced and deleted, never
    // the shared one.
    QItemSelectionModel *own = m_grid->selectionModel();
    m_grid->setSelectionModel(m_selection);
    if (own != m_selection)
        delete own;
}

int DataControl::currentRow() const
{
    // An invalid current index reports row -1.
    return m_selection ? m_selection->currentIndex().row() : -1;
}

void DataControl::setCurrentRow(int row)
{
    const QAbstractItemModel *model = m_table.model();
    if (!model || !m_selection)
        return;
    // With 10 rows, INT_MAX becomes 9; with no rows the target is -1 and nothing changes.
    row = qMin(row, model->rowCount() - 1);
    if (row < 0)
        return;
    // Keeps the column the user was on, or column 0 when nothing is current.
    const int column = qMax(m_selection->currentIndex().column(), 0);
    m_selection->setCurrentIndex(model->index(row, column),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataControl::moveFirst()
{
    setCurrentRow(0);
}

void DataControl::movePrevious()
{
    // Row 0 and "no current row" (-1) both lead to row 0.
    setCurrentRow(qMax(currentRow() - 1, 0));
}

void DataControl::moveNext()
{
    // Past the end, the clamp keeps the last row current; from -1 this goes to row 0.
    setCurrentRow(currentRow() + 1);
}

void DataControl::moveLast()
{
    setCurrentRow(INT_MAX);
}

void DataControl::keepCurrentRow(const std::function<int()> &change)
{
    // A change may move or remove the current row, also when it fails: the
    // store's rows are read afresh.
    const int row = currentRow();
    int next;
    try {
        // If the change throws, the old row number is made current again and the exception passes
        // on. A negative result also keeps the old number: deleting row 3 while row 5 is current
        // leaves row 5 selected, which now holds another word.
        next = change();
    } catch (...) {
        setCurrentRow(row);
        throw;
    }
    setCurrentRow(next < 0 ? row : next);
}

void DataControl::addNew(const QString &word, const QString &china)
{
    // The row that addWord returns becomes current.
    keepCurrentRow([&] { return m_table.addWord(word, china); });
}

void DataControl::updateCell(const QModelIndex &index, const QString &text)
{
    keepCurrentRow([&] {
        m_table.setText(index, text);
        // Returning -1 keeps the current row number.
        return -1;
    });
}

void DataControl::deleteRows(const QList<int> &rows)
{
    keepCurrentRow([&] {
        m_table.removeRows(rows);
        return -1;
    });
}
