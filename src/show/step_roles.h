#pragma once

#include <cstdint>

#include "show/show.h"

/// What one step of a show is to the quiz.
struct StepRole {
    enum class Kind {
        /// Not a step of this show (before the first, after the last, no show).
        None,
        /// The title picture.
        Title,
        /// A question: in pair mode the first picture of a pair, in single mode any picture
        /// but the title.
        Question,
        /// The second picture of a pair.
        Answer,
        /// The answers card between the questions and their answers.
        Card,
    };
    Kind kind = Kind::None;
    /// The question's place in this show (1, 2, …), the same for a question and its answer;
    /// 0 for the title and the card.
    std::int32_t number = 0;
    /// The question shown again with its answer, after the answers card.
    bool again = false;
};

/// The role of step `step` (0 is the first after the start card) of the show as started.
[[nodiscard]] StepRole RoleOf(const Show& show, std::int32_t step);

/// How many questions the show has.
[[nodiscard]] std::int32_t QuestionCount(const Show& show);

/// How many pictures the steps before `step` show (the answers card is none), so that the
/// count of a show runs over its pictures whatever the cards between them.
[[nodiscard]] std::int32_t PicturesBefore(const Show& show, std::int32_t step);

/// The step that shows question `number` first, or -1 when the show has no such question.
[[nodiscard]] std::int32_t StepOfQuestion(const Show& show, std::int32_t number);
