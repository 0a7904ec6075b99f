// Popup rows, canvas drawing and mouse, shapes and arrows at the sizes the panel uses them.
#include "pictures/Picture.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Oval.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/RoundRectangle.h"
#include "platform/widgets/UpDownArrows.h"

#include <QAbstractItemView>
#include <QtTest>

namespace {

// The canvas tests expect this colour wherever no picture reaches and setEraseColor was not
// called, so it must equal the canvas's default.
const QColor kErase(0xee, 0xee, 0xee);
const QColor kBehind(0xff, 0x00, 0xff); // what shows where a shape paints nothing

// Building the colour from the raw pixel value drops its alpha, so the result compares equal to
// opaque colours such as Qt::red.
QColor pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// A picture filled with `outside`, its top-left w x h part with `inside`.
PicturePtr twoToned(QSize size, QSize topLeft, QColor inside, QColor outside) {
    auto picture = std::make_shared<Picture>(size.width(), size.height());
    picture->image().fill(outside);
    for (int y = 0; y < topLeft.height(); ++y)
        for (int x = 0; x < topLeft.width(); ++x)
            picture->image().setPixelColor(x, y, inside);
    return picture;
}

// Builds a left button or move event. A move names no button of its own, while held gives the
// buttons down once the event has happened: the left one for a press, none for its release.
void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, w->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Widgets are created fresh in each test and their callbacks write to local counters or logs, so
// no state passes from one test to the next.
class TestWidgetControls : public QObject {
    Q_OBJECT
private slots:
    void rowsArriveWithoutSelecting();
    void hundredThousandRowsInOneBatch();
    void rowsReplacedOrDeletedRaiseNothing();
    void narrowPopupOpensAWideEnoughList();
    void canvasShowsTopLeftOfBackdrop_data();
    void canvasShowsTopLeftOfBackdrop();
    void canvasShowsBackdropRedrawnInPlace();
    void canvasDragFollowsOnlyClaimedPress_data();
    void canvasDragFollowsOnlyClaimedPress();
    void canvasWheelInLines_data();
    void canvasWheelInLines();
    void shapesPaintFillBorderAndOutline_data();
    void shapesPaintFillBorderAndOutline();
    void arrowsRaiseTheirHalf_data();
    void arrowsRaiseTheirHalf();
};

void TestWidgetControls::rowsArriveWithoutSelecting() {
    PopupMenu popup;
    int raised = 0;
    // Attached before the first row arrives, so a change raised by adding rows would be counted.
    popup.Change = [&] { ++raised; };
    popup.AddRow("only");
    popup.AddRows({"two", "three"});
    QCOMPARE(popup.ListCount(), 3);
    QCOMPARE(popup.ListIndex(), -1); // Qt alone would have selected row 0
    QCOMPARE(popup.Text(), QString());
    // Checks Qt's own text beside Text(), as the combo box underneath must hold no selection
    // either.
    QCOMPARE(popup.currentText(), QString());
    popup.setListIndex(2);
    popup.AddRow("four"); // rows added later keep the selection
    QCOMPARE(popup.ListIndex(), 2);
    QCOMPARE(popup.Text(), QStringLiteral("three"));
    QCOMPARE(popup.List(3), QStringLiteral("four"));
    // With four rows the valid indexes are 0 to 3. One past the end and -1 both give an empty
    // string.
    QCOMPARE(popup.List(4), QString());
    QCOMPARE(popup.List(-1), QString());
    // The one assignment to index 2 raised Change; adding rows before and after it did not.
    QCOMPARE(raised, 1);
}

void TestWidgetControls::hundredThousandRowsInOneBatch() {
    QStringList rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        rows << QStringLiteral("picture %1.jpg").arg(i);
    PopupMenu popup;
    popup.AddRow("first");
    popup.AddRows(rows);
    QCOMPARE(popup.ListCount(), 100001);
    QCOMPARE(popup.ListIndex(), -1);
    // The row added first shifts the batch by one: "picture 0.jpg" is row 1 and "picture
    // 99999.jpg" is row 100000, the last of 100001.
    QCOMPARE(popup.List(100000), QStringLiteral("picture 99999.jpg"));
    int raised = 0;
    popup.Change = [&] { ++raised; };
    popup.setListIndex(100000);
    QCOMPARE(raised, 1);
    QCOMPARE(popup.Text(), QStringLiteral("picture 99999.jpg"));
}

void TestWidgetControls::rowsReplacedOrDeletedRaiseNothing() {
    PopupMenu popup;
    popup.AddRows({"a", "b"});
    // Selected before Change is attached, so this is not part of the count checked at the end.
    popup.setListIndex(1);
    int raised = 0;
    popup.Change = [&] { ++raised; };
    popup.setRows({"x", "y", "z"});
    QCOMPARE(popup.ListCount(), 3);
    // The old index 1 would still be valid among the three new rows, yet replacing the rows has to
    // drop the selection.
    QCOMPARE(popup.ListIndex(), -1);
    QCOMPARE(popup.List(2), QStringLiteral("z"));
    popup.setListIndex(0);
    // Row 0 is selected at this point, so the selection is lost here as well, again without
    // raising Change.
    popup.DeleteAllRows();
    QCOMPARE(popup.ListCount(), 0);
    QCOMPARE(popup.ListIndex(), -1);
    QCOMPARE(popup.Text(), QString());
    QCOMPARE(raised, 1); // only the assignment
}

void TestWidgetControls::narrowPopupOpensAWideEnoughList() {
    QWidget window;
    auto* popup = new PopupMenu(&window);
    // At 30 pixels the popup is narrower than the long name, so a list that merely copied its
    // width would cut the text.
    popup->setGeometry(0, 0, 30, 14);
    const QString longest = QStringLiteral("a rather long folder name");
    popup->AddRows({"x", longest, "y"});
    window.show();
    popup->showPopup();
    QAbstractItemView* list = popup->view();
    QVERIFY(list->isVisible());
    // Strictly wider than the bare text, which leaves some room for the margins around a row.
    QVERIFY(list->width() > list->fontMetrics().horizontalAdvance(longest));
    popup->hidePopup();
}

void TestWidgetControls::canvasShowsTopLeftOfBackdrop_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("topLeft"); // the part painted red, the rest blue
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("expected");
    const QSize canvas(40, 30);
    const QSize big(100, 80), small(20, 10);
    // The red part is as large as the canvas. A picture centred or scaled down to fit would bring
    // blue to the last pixel, 39,29; one shown unscaled from its top-left corner keeps both probes
    // red.
    QTest::newRow("bigger: first pixel") << big << canvas << QPoint(0, 0) << QColor(Qt::red);
    QTest::newRow("bigger: last pixel") << big << canvas << QPoint(39, 29) << QColor(Qt::red);
    // The 20 x 10 picture is red all over, its last pixel being 19,9. The two rows after this
    // probe one step to the right and one step below, where the erase colour must begin.
    QTest::newRow("smaller: its last pixel") << small << small << QPoint(19, 9) << QColor(Qt::red);
    QTest::newRow("smaller: right of it") << small << small << QPoint(20, 9) << kErase;
    QTest::newRow("smaller: below it") << small << small << QPoint(0, 10) << kErase;
    // A default QSize is invalid, so the test skips setBackdrop and the canvas has no picture at
    // all.
    QTest::newRow("none") << QSize() << QSize() << QPoint(5, 5) << kErase;
}

void TestWidgetControls::canvasShowsTopLeftOfBackdrop() {
    QFETCH(QSize, picture);
    QFETCH(QSize, topLeft);
    QFETCH(QPoint, probe);
    QFETCH(QColor, expected);
    Canvas canvas;
    canvas.resize(40, 30);
    if (picture.isValid()) canvas.setBackdrop(twoToned(picture, topLeft, Qt::red, Qt::blue));
    // grab() renders the widget into an image without showing it on screen.
    const QImage shot = canvas.grab().toImage();
    QCOMPARE(pixel(shot, probe.x(), probe.y()), expected);
}

void TestWidgetControls::canvasShowsBackdropRedrawnInPlace() {
    Canvas canvas;
    canvas.resize(10, 10);
    canvas.setEraseColor(Qt::yellow);
    // Half as wide as the canvas: column 4 is the last one of the picture and column 5 the first
    // one showing the erase colour.
    auto picture = std::make_shared<Picture>(5, 10);
    picture->image().fill(Qt::red);
    canvas.setBackdrop(picture);
    picture->image().fill(Qt::green); // the owner draws into the same picture
    // Filling the image tells the canvas nothing, so whoever draws into a shared picture has to
    // ask for the repaint.
    canvas.Refresh();
    const QImage shot = canvas.grab().toImage();
    QCOMPARE(pixel(shot, 4, 4), QColor(Qt::green));
    QCOMPARE(pixel(shot, 5, 4), QColor(Qt::yellow));
    // Without a backdrop the pixel that was green has to show the erase colour; nothing of the old
    // picture may remain.
    canvas.setBackdrop(nullptr);
    QCOMPARE(pixel(canvas.grab().toImage(), 4, 4), QColor(Qt::yellow));
}

void TestWidgetControls::canvasDragFollowsOnlyClaimedPress_data() {
    QTest::addColumn<bool>("claim");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("claimed") << true
                             << QStringList({"down 3,4", "drag 8,9", "up 10,12", "move 11,12"});
    // After a declined press the held move to 8,9 is reported neither as a drag nor as a plain
    // move, and the release is dropped. Only the move with no button held comes through.
    QTest::newRow("declined") << false << QStringList({"down 3,4", "move 11,12"});
}

void TestWidgetControls::canvasDragFollowsOnlyClaimedPress() {
    QFETCH(bool, claim);
    QFETCH(QStringList, expected);
    Canvas canvas;
    canvas.resize(50, 50);
    QStringList log;
    const auto at = [](const char* what, int x, int y) {
        return QStringLiteral("%1 %2,%3").arg(QLatin1String(what)).arg(x).arg(y);
    };
    canvas.MouseDown = [&](int x, int y) {
        log << at("down", x, y);
        // This return value decides whether the canvas reports the drag and the release that
        // follow.
        return claim;
    };
    canvas.MouseDrag = [&](int x, int y) { log << at("drag", x, y); };
    canvas.MouseUp = [&](int x, int y) { log << at("up", x, y); };
    canvas.MouseMove = [&](int x, int y) { log << at("move", x, y); };
    send(&canvas, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton);
    send(&canvas, QEvent::MouseMove, {8, 9}, Qt::LeftButton);
    // The release ends the drag, so the next move is reported through MouseMove again, even after
    // a claimed press.
    send(&canvas, QEvent::MouseButtonRelease, {10, 12}, Qt::NoButton);
    send(&canvas, QEvent::MouseMove, {11, 12}, Qt::NoButton);
    QCOMPARE(log, expected);
}

void TestWidgetControls::canvasWheelInLines_data() {
    QTest::addColumn<QList<QPoint>>("angleDeltas");
    QTest::addColumn<QStringList>("expected");
    // Qt counts 120 units for one notch of a common wheel. The sign turns round: -120 gives one
    // line down, and 240 in a single event gives one call with -2.
    QTest::newRow("notch towards the user") << QList<QPoint>{{0, -120}} << QStringList({"0,1"});
    QTest::newRow("two notches away") << QList<QPoint>{{0, 240}} << QStringList({"0,-2"});
    QTest::newRow("horizontal") << QList<QPoint>{{-120, 0}} << QStringList({"1,0"});
    // The steps sum to -40, -80 and -120, and the third completes a line. The fourth leaves -40
    // waiting. One entry in the log means that incomplete steps raise nothing, not even a call
    // with 0,0.
    QTest::newRow("fine steps add up")
        << QList<QPoint>{{0, -40}, {0, -40}, {0, -40}, {0, -40}} << QStringList({"0,1"});
}

void TestWidgetControls::canvasWheelInLines() {
    QFETCH(QList<QPoint>, angleDeltas);
    QFETCH(QStringList, expected);
    Canvas canvas;
    canvas.resize(50, 50);
    QStringList log;
    canvas.MouseWheel = [&](int x, int y, int dx, int dy) {
        // QCOMPARE holds a bare return and does not compile in a lambda returning bool. A wrong
        // position goes into the log instead and fails the comparison at the end.
        if (x != 7 || y != 6) log << "wrong position";
        log << QStringLiteral("%1,%2").arg(dx).arg(dy);
        return true;
    };
    for (const QPoint& delta : angleDeltas) {
        QWheelEvent wheel(QPointF(7, 6), canvas.mapToGlobal(QPointF(7, 6)), QPoint(), delta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &wheel);
    }
    QCOMPARE(log, expected);
}

void TestWidgetControls::shapesPaintFillBorderAndOutline_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("border");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("expected");
    // Shapes are 20 x 20, filled white with a black border.
    QTest::newRow("rectangle: edge is border") << "rect" << 2 << QPoint(0, 10) << QColor(Qt::black);
    // A border of 2 covers columns 0 and 1, drawn wholly inside the shape, so the fill starts at
    // column 2 in the next row.
    QTest::newRow("rectangle: inside border") << "rect" << 2 << QPoint(1, 10) << QColor(Qt::black);
    QTest::newRow("rectangle: fill") << "rect" << 2 << QPoint(2, 10) << QColor(Qt::white);
    QTest::newRow("rectangle: no border") << "rect" << 0 << QPoint(0, 0) << QColor(Qt::white);
    QTest::newRow("round: corner left out") << "round" << 1 << QPoint(0, 0) << kBehind;
    QTest::newRow("round: side is border") << "round" << 1 << QPoint(10, 0) << QColor(Qt::black);
    QTest::newRow("round: fill") << "round" << 1 << QPoint(10, 10) << QColor(Qt::white);
    // The middle of pixel 1,1 lies 8.5 from the centre both ways, about 12 along the diagonal and
    // so outside the radius of 10.
    QTest::newRow("oval: corner left out") << "oval" << 1 << QPoint(1, 1) << kBehind;
    QTest::newRow("oval: centre is fill") << "oval" << 1 << QPoint(10, 10) << QColor(Qt::white);
}

void TestWidgetControls::shapesPaintFillBorderAndOutline() {
    QFETCH(QString, shape);
    QFETCH(int, border);
    QFETCH(QPoint, probe);
    QFETCH(QColor, expected);
    QWidget backing;
    backing.resize(40, 40);
    // Makes the parent paint its Window colour, so the pixels a shape leaves alone turn up as
    // kBehind.
    backing.setAutoFillBackground(true);
    QPalette pal = backing.palette();
    pal.setColor(QPalette::Window, kBehind);
    backing.setPalette(pal);
    // Each shape is a child of backing, which deletes it.
    ShapeWidget* w = nullptr;
    if (shape == QLatin1String("rect"))
        w = new Rectangle(&backing);
    else if (shape == QLatin1String("round"))
        w = new RoundRectangle(&backing);
    else
        w = new Oval(&backing);
    w->setGeometry(10, 10, 20, 20);
    w->setFillColor(Qt::white);
    w->setBorderColor(Qt::black);
    w->setBorderWidth(border);
    // Grabs the parent, not the shape, so that what lies behind the shape is in the image. Cutting
    // out the shape's rectangle keeps the probes in shape coordinates: probe 0,0 is 10,10 in
    // backing.
    const QImage shot = backing.grab(w->geometry()).toImage();
    QCOMPARE(pixel(shot, probe.x(), probe.y()), expected);
}

void TestWidgetControls::arrowsRaiseTheirHalf_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expected");
    QTest::newRow("top") << QPoint(6, 1) << "up";
    // The arrows are 24 pixels high and split at 12: rows 0 to 11 belong to the upper half, 12 to
    // 23 to the lower.
    QTest::newRow("just above the middle") << QPoint(6, 11) << "up";
    QTest::newRow("just below the middle") << QPoint(6, 12) << "down";
    QTest::newRow("bottom") << QPoint(6, 23) << "down";
}

void TestWidgetControls::arrowsRaiseTheirHalf() {
    QFETCH(QPoint, at);
    QFETCH(QString, expected);
    UpDownArrows arrows;
    arrows.resize(13, 24);
    QStringList log;
    arrows.Up = [&] { log << "up"; };
    arrows.Down = [&] { log << "down"; };
    QTest::mouseClick(&arrows, Qt::LeftButton, {}, at);
    // Exactly one entry, so the click must not raise the other half or repeat its own.
    QCOMPARE(log, QStringList({expected}));
}

QTEST_MAIN(TestWidgetControls)
#include "test_widget_controls.moc"
