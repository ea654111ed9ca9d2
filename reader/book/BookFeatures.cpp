/*
 * Builds the book window's feature list, one object per feature, in the order the host has them
 * register. The caller owns the returned objects.
 */
#include "reader/book/BookFeature.h"
#include "reader/book/DictionaryFeature.h"
#include "reader/book/DropDownFeature.h"
#include "reader/book/EvaluationFeature.h"
#include "reader/book/InlineButtonsFeature.h"
#include "reader/book/MarksFeature.h"
#include "reader/book/PrintFeature.h"
#include "reader/book/ToolsFeature.h"

std::vector<std::unique_ptr<TBookFeature>> MakeBookFeatures()
{
    // The push order is the registration order. A new feature needs only its header and one line
    // here.
    std::vector<std::unique_ptr<TBookFeature>> features;
    features.push_back(std::make_unique<TMarksFeature>());
    features.push_back(std::make_unique<TDictionaryFeature>());
    features.push_back(std::make_unique<TToolsFeature>());
    features.push_back(std::make_unique<TDropDownFeature>());
    features.push_back(std::make_unique<TEvaluationFeature>());
    features.push_back(std::make_unique<TPrintFeature>());
    features.push_back(std::make_unique<TInlineButtonsFeature>());
    return features;
}
