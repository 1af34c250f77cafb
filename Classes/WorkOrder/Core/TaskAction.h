#pragma once

// The codes of the template's steps, and the page each has on the perform screen.
namespace TaskAction {
enum Code : int {
    Video = 1, // RecordVideoView
    Photograph = 2, // PhotographView
    Construction = 3, // TaskFeedBackView
    Training = 4, // TrainView
    Satisfaction = 5, // SatisfactionBackView
    TrainingFeedback = 6, // TrainFeedBackView
    SignFor = 7, // SigninBackView
    Advice = 8, // AdviceBackView, with the merchant's signature
    Questionnaire = 9, // QuestionView
    Fault = 13, // FaultFeedBackView
    CallBack = 15, // FeedBackInfoView
    Define = 16, // DefineView
};
} // namespace TaskAction
