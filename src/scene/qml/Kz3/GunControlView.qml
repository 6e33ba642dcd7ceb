// What the fire-mode manager shows: the title, the name list with its name
// editor, New and Delete, the options and the fields of the current record,
// OK and Cancel. The manager creates it the first time it is shown and keeps
// it; the manager holds the rows and does the work, this shows the current
// row and reports the clicks and the edits.
import QtQuick
import "../basic"

Item {
    id: view

    required property GunControl gun

    property alias gunList: gunList
    property alias nameEditor: nameEditor
    property alias keyField: keyField
    property alias periodField: periodField
    property alias xField: xField
    property alias yField: yField
    property alias timesField: timesField
    property alias runTimes: runTimes

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        property point pressPoint
        onPressed: function (mouse) {
            gun.gunControlFocus()
            pressPoint = Qt.point(mouse.x, mouse.y)
        }
        onPositionChanged: function (mouse) {
            gun.x = gun.clamp(gun.x + mouse.x - pressPoint.x, gun.areaWidth - gun.width)
            gun.y = gun.clamp(gun.y + mouse.y - pressPoint.y, gun.areaHeight - gun.height)
        }
    }

    Rectangle {
        x: 1
        y: 1
        width: gun.width - 2
        height: 30
        color: Theme.titleStrip
    }

    Text {
        objectName: "titleText"
        x: 13
        height: 30
        verticalAlignment: Text.AlignVCenter
        text: gun.gunControlLang[0]
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        font.bold: true
        color: gun.fontColor
    }

    Text {
        id: nameHeading
        objectName: "nameHeading"
        x: 59
        y: 60
        text: gun.gunControlLang[1]
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    Text {
        objectName: "fieldsHeading"
        x: nameHeading.x + nameHeading.width + 99
        y: 60
        text: gun.gunControlLang[2]
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    Rectangle {
        x: 18
        y: 80
        width: 116
        height: 280
        color: "#e6e6e6"
        clip: true

        ListView {
            id: gunList
            objectName: "gunList"
            anchors.fill: parent
            boundsBehavior: Flickable.StopAtBounds
            model: gun.gunModel
            delegate: Rectangle {
                objectName: "gun" + index
                width: gunList.width
                height: 18
                color: index === gun.currentGun ? "#b03b3b" : rowArea.containsMouse ? "#999999" : "transparent"

                Text {
                    x: 6
                    width: parent.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: index !== gun.editingName
                    elide: Text.ElideRight
                    text: gunName
                    font.family: gun.fontFamily
                    font.pixelSize: gun.fontSize
                    color: index === gun.currentGun ? "#ffffff" : "#000000"
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        gun.gunControlFocus()
                        gun.selectGun(index)
                    }
                    onDoubleClicked: gun.editName(index)
                }
            }
        }

        TextInput {
            id: nameEditor
            objectName: "nameEditor"
            x: 4
            y: gun.editingName * 18 - gunList.contentY + 1
            width: gunList.width - 8
            height: 16
            visible: gun.editingName >= 0
            selectByMouse: true
            maximumLength: 32
            font.family: gun.fontFamily
            font.pixelSize: gun.fontSize
            color: "#000000"
            onAccepted: gun.endNameEdit()
        }
    }

    DialogButton {
        objectName: "newButton"
        x: 18
        y: 368
        width: 54
        height: 22
        text: gun.gunControlLang[8]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.newGun()
    }

    DialogButton {
        objectName: "deleteButton"
        x: 18 + 116 - width
        y: 368
        width: 54
        height: 22
        text: gun.gunControlLang[9]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.deleteGun()
    }

    // The first three options are fixed and only show what the fields mean.
    Repeater {
        model: [{ y: 100, index: 3 }, { y: 135, index: 4 }, { y: 171, index: 5 }]
        delegate: RadioOption {
            objectName: "fixedOption" + index
            x: 150
            y: modelData.y
            checked: true
            text: gun.gunControlLang[modelData.index]
            fontFamily: gun.fontFamily
            fontSize: gun.fontSize
            fontColor: gun.fontColor
        }
    }

    RadioOption {
        id: runTimes
        objectName: "runTimes"
        x: 150
        y: 206
        text: gun.gunControlLang[6]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.chooseRunTimes(true)
    }

    RadioOption {
        objectName: "unlimited"
        x: 150
        y: 241
        checked: !runTimes.checked
        text: gun.gunControlLang[7]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.chooseRunTimes(false)
    }

    GunField {
        id: keyField
        objectName: "keyField"
        x: 274
        y: 97
        width: 80
        editable: false
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
    }

    GunField {
        id: periodField
        objectName: "periodField"
        x: 310
        y: 132
        editable: gun.currentGun >= 0
        validator: IntValidator { bottom: 0; top: 255 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitPeriod(text) }
    }

    Text {
        x: xField.x - 12
        anchors.verticalCenter: xField.verticalCenter
        text: "X"
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    GunField {
        id: xField
        objectName: "xField"
        x: 289
        y: 168
        width: 48
        editable: gun.currentGun >= 0
        validator: IntValidator { bottom: -127; top: 127 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitDeviation(xField, "gunX", text) }
    }

    Text {
        x: yField.x - 12
        anchors.verticalCenter: yField.verticalCenter
        text: "Y"
        font.family: gun.fontFamily
        font.pixelSize: gun.fontSize
        color: gun.fontColor
    }

    GunField {
        id: yField
        objectName: "yField"
        x: 360
        y: 168
        width: 48
        editable: gun.currentGun >= 0
        validator: IntValidator { bottom: -127; top: 127 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitDeviation(yField, "gunY", text) }
    }

    GunField {
        id: timesField
        objectName: "timesField"
        x: Math.max(259, runTimes.x + runTimes.width + 8)
        y: 203
        editable: gun.currentGun >= 0 && runTimes.checked
        validator: IntValidator { bottom: 0; top: 255 }
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        onCommitted: function (text) { gun.commitTimes(text) }
    }

    DialogButton {
        objectName: "okButton"
        x: gun.width - 12 - 88 - 7 - width
        y: gun.height - 12 - height
        text: gun.gunControlLang[10]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.accept()
    }

    DialogButton {
        objectName: "cancelButton"
        x: gun.width - 12 - width
        y: gun.height - 12 - height
        text: gun.gunControlLang[11]
        fontFamily: gun.fontFamily
        fontSize: gun.fontSize
        fontColor: gun.fontColor
        onClicked: gun.cancel()
    }
}
