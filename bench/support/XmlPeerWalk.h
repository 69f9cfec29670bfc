#pragma once
// The peer of the document readers' benchmarks: Qt's stream reader walking the
// same text and touching every element name and text run, the least any
// reader of that text must do.

#include <QString>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

inline void WalkXmlAsPeer(benchmark::State& state, const QString& documentText) {
    for (auto _ : state) {
        QXmlStreamReader xml(documentText);
        qsizetype touched = 0;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                touched += xml.name().size();
                break;
            case QXmlStreamReader::Characters:
                touched += xml.text().size();
                break;
            default:
                break;
            }
        }
        if (xml.hasError()) state.SkipWithError("the peer failed");
        benchmark::DoNotOptimize(touched);
    }
}
