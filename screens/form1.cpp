#include "screens/form1.h"

#include "app/formwindow.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "screens/textguard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QStyledItemDelegate>
#include <algorithm>
#include <exception>

namespace {

const QString emptyWordMessage = QStringLiteral("添加单词为空，请重新输入!");
const QString wordExistsMessage = QStringLiteral("添加的单词已存在!请输入下一个单词!");

// Hands a finished cell edit to the screen instead of writing the model, so
// that the screen stores it and reports a refusal.
class CellEditing : public QStyledItemDelegate {
public:
    using Commit = std::function<void(const QModelIndex &, const QString &)>;
    CellEditing(Commit commit, MessageService &messages, QObject *parent)
        : QStyledItemDelegate(parent), m_commit(std::move(commit)), m_messages(messages)
    {
    }

    // A cell's editor is a line edit like the boxes below the grid, and
    // refuses a paste that would freeze it the same way.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            textguard::limitLength(line, textguard::lineLimit, m_messages);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        m_commit(index, editor->metaObject()->userProperty().read(editor).toString());
    }

private:
    Commit m_commit;
    MessageService &m_messages;
};

} // namespace

Form1::Form1(Runtime &runtime) : Screen(runtime, QStringLiteral("Form1")) {}

QWidget *Form1::build()
{
    auto *w = new FormWindow(QStringLiteral("字典查看"), FormWindow::Frame::None,
                             twRect(6990, 3495, 9345, 5625));
    w->setBackgroundPicture(pictures::roomBackground);

    // Labels draw no background of their own: the picture shows through.
    Label1 = laidOut(new QLabel(QStringLiteral("请输入新单词"), w), "Label1", twRect(600, 480, 1215, 255));
    Text1 = laidOut(new QLineEdit(w), "Text1", twRect(360, 960, 1695, 375));
    // Both texts go to the store as they stand: too long a text is refused
    // with a message, never cut.
    textguard::limitLength(Text1, textguard::lineLimit, runtime().messages());
    Label2 = laidOut(new QLabel(QStringLiteral("请输入中文翻译"), w), "Label2", twRect(360, 1680, 1575, 255));
    Text2 = laidOut(new QLineEdit(w), "Text2", twRect(360, 2160, 1695, 375));
    textguard::limitLength(Text2, textguard::lineLimit, runtime().messages());

    Command2 = laidOut(new QPushButton(QStringLiteral("添加新单词"), w), "Command2", twRect(360, 4080, 1695, 375));
    on(Command2.data(), &QPushButton::clicked, [this] { onCommand2Click(); });
    Command1 = laidOut(new QPushButton(QStringLiteral("返回"), w), "Command1", twRect(360, 4680, 1695, 375));
    on(Command1.data(), &QPushButton::clicked, [this] { onCommand1Click(); });

    const QFont song(QStringLiteral("宋体"), 9);
    DataGrid1 = laidOut(new QTableView(w), "DataGrid1", twRect(2880, 240, 5655, 4575));
    DataGrid1->setFont(song);
    DataGrid1->horizontalHeader()->setFont(song);
    // Normal weight always: no bold caption for the current row or its columns.
    DataGrid1->horizontalHeader()->setHighlightSections(false);
    DataGrid1->verticalHeader()->setHighlightSections(false);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    // Rows of one fixed height: the view never measures them, so a word bank
    // of a million rows opens at once.
    DataGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(song).height() + 6);
    DataGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setTabKeyNavigation(false); // Tab goes on to the next control
    // A cell is edited on purpose only: a stray key must not start an edit
    // that a click elsewhere would store over the word.
    DataGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    DataGrid1->setItemDelegate(new CellEditing(
        [this](const QModelIndex &index, const QString &text) {
            // Stored once the editor has closed (storing reads the table
            // afresh), or by a back press that comes first.
            m_cellEdits.append({QPersistentModelIndex(index), text});
            QMetaObject::invokeMethod(
                this, [this] { runtime().handle([this] { storeCellEdits(); }); }, Qt::QueuedConnection);
        },
        runtime().messages(), DataGrid1));
    DataGrid1->installEventFilter(this);
    DataGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DataGrid1.data(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { runtime().handle([&] { onDataGrid1ContextMenu(at); }); });

    Adodc1 = laidOut(new DataControl(QStringLiteral("单词查看"), w), "Adodc1", twRect(4200, 5040, 3015, 375));
    Adodc1->bind(DataGrid1);
    // Reported after the paint that met the unreadable rows, never inside it.
    connect(
        Adodc1.data(), &DataControl::readFailed, this,
        [this](const QString &text) { runtime().messages().error(text); }, Qt::QueuedConnection);

    QWidget::setTabOrder(Command1, DataGrid1);
    QWidget::setTabOrder(DataGrid1, Text1);
    QWidget::setTabOrder(Text1, Text2);
    QWidget::setTabOrder(Text2, Command2);
    Command1->setFocus();
    return w;
}

void Form1::onLoad()
{
    // A word bank that cannot be opened leaves the grid empty; the screen
    // still opens, so that the user can read why and go back.
    try {
        Adodc1->open();
    } catch (const wordstore::StoreError &e) {
        runtime().messages().error(e.text());
    }
}

void Form1::release()
{
    if (Adodc1)
        Adodc1->close();
}

void Form1::onCommand2Click()
{
    // Only a box with no characters at all is empty: blanks are a word.
    if (Text1->text().isEmpty()) {
        runtime().messages().message(emptyWordMessage);
        return;
    }
    try {
        Adodc1->addNew(Text1->text(), Text2->text());
    } catch (const wordstore::DuplicateWord &) {
        runtime().messages().message(wordExistsMessage);
        return;
    } catch (const wordstore::StoreError &e) {
        // Says that the word was not added, and why.
        runtime().messages().message(e.text());
        return;
    }
    Text1->setText(QString());
    Text2->setText(QString());
    Text1->setFocus();
}

void Form1::onCommand1Click()
{
    if (!finishCellEdits())
        return;
    runtime().screenReturn(*this);
}

bool Form1::finishCellEdits()
{
    // The view commits an open editor when it loses the focus; a back press
    // that keeps the focus away from the grid commits it here.
    if (DataGrid1) {
        if (QWidget *editor = DataGrid1->indexWidget(DataGrid1->currentIndex())) {
            QAbstractItemDelegate *delegate = DataGrid1->itemDelegate();
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    return storeCellEdits();
}

bool Form1::storeCellEdits()
{
    // Each edit is stored or refused with its message; an error that leaves
    // the handler does so after the others.
    bool allStored = true;
    std::exception_ptr failure;
    while (!m_cellEdits.isEmpty()) {
        const CellEdit edit = m_cellEdits.takeFirst();
        try {
            if (!edit.cell.isValid()) {
                runtime().messages().message(
                    QStringLiteral("“%1”没有保存：编辑的这一行已不在表格中。").arg(shortened(edit.text)));
                allStored = false;
            } else if (!onDataGrid1ColUpdate(edit.cell, edit.text)) {
                allStored = false;
            }
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return allStored;
}

bool Form1::onDataGrid1ColUpdate(const QModelIndex &index, const QString &text)
{
    if (index.data().toString() == text)
        return true;
    const bool isWord = index.column() == 0; // d_name
    if (isWord && text.isEmpty()) {
        runtime().messages().message(emptyWordMessage);
        return false;
    }
    try {
        Adodc1->updateCell(index, text);
    } catch (const wordstore::DuplicateWord &) {
        runtime().messages().message(wordExistsMessage);
        return false;
    }
    return true;
}

void Form1::onDataGrid1KeyDown(int key)
{
    if (key == Qt::Key_Delete)
        deleteSelectedRows();
}

void Form1::onDataGrid1ContextMenu(const QPoint &at)
{
    const QModelIndex index = DataGrid1->indexAt(at);
    if (!index.isValid())
        return;
    // A right click outside the selection acts on the row under the pointer.
    if (!DataGrid1->selectionModel()->isRowSelected(index.row()))
        Adodc1->setCurrentRow(index.row());
    auto *menu = new QMenu(DataGrid1);
    menu->setObjectName(QStringLiteral("DataGrid1Menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("删除"), this, [this] { runtime().handle([this] { onMenuDeleteClick(); }); });
    menu->popup(DataGrid1->viewport()->mapToGlobal(at));
}

void Form1::onMenuDeleteClick()
{
    deleteSelectedRows();
}

void Form1::deleteSelectedRows()
{
    // Edits waiting to be stored go first, before the rows move.
    if (!finishCellEdits())
        return;
    QList<int> rows;
    const QModelIndexList selected = DataGrid1->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows << index.row();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    const QString question =
        rows.size() == 1
            ? QStringLiteral("确定要删除单词“%1”吗？").arg(shortened(selected.first().data().toString()))
            : QStringLiteral("确定要删除选中的 %1 个单词吗？").arg(rows.size());
    if (!runtime().messages().question(question))
        return;
    Adodc1->deleteRows(rows);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DataGrid1 && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        if (press->key() == Qt::Key_Delete && (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            runtime().handle([this] { onDataGrid1KeyDown(Qt::Key_Delete); });
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}
