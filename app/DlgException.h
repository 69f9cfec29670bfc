#pragma once
// The report of an exception that reached the message loop: a text the user
// can copy to support, also passed to usage tracking. Building the report
// never throws, so the host window can open it from its exception handler.

#include <QDialog>

#include <exception>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TRenderThread;

// What the report reads of the scene and the preview. The render subsystem
// registers both when it starts: the slide count of the global scene
// container and the GPU description of a render thread. Until then the
// report says "SlidesCount: 0" and has no GPU line.
using TSlidesCountFunc = int (*)();
using TGpuParametersFunc = QString (*)(const TRenderThread* RenderThread);
void RegisterExceptionReportSources(TSlidesCountFunc SlidesCount, TGpuParametersFunc GpuParameters);

class TFormException : public QDialog {
    Q_OBJECT
public:
    // Translated from the section "FormException"; the caption is the
    // program title.
    explicit TFormException(QWidget* owner = nullptr);
    // Esc and the close box give the cancel result, as the cancel button does.
    void reject() override;

    // Fills the report (App, Screen, Class, Message, SlidesCount, Playing,
    // then Form, Control and the GPU parameters when there are any) and
    // reports the exception to usage tracking. RenderThread may be null.
    void LoadFromException(const std::exception& E, const TRenderThread* RenderThread, bool IsPlaying);

    QLabel* ImageMail = nullptr;
    QLabel* LabelTitle1 = nullptr;
    QLabel* LabelTitle2 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* ButtonSupport = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void ButtonSupportClick();
};
