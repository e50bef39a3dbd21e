#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

// The named child widget; a missing one ends the test, since every later step would be void.
template <class T>
T& child(const QWidget& parent, const char* objectName) {
    T* found = parent.findChild<T*>(QString::fromLatin1(objectName));
    if (!found) {
        std::fprintf(stderr, "no widget named %s\n", objectName);
        std::abort();
    }
    return *found;
}

// Acts on the modal window of type T from inside its own event loop, once it is up. A modal
// window that never comes would leave the test waiting, so that ends the test instead.
template <class T>
void whenModalShows(std::function<void(T&)> act, int triesLeft = 200) {
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [act, triesLeft] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(*modal);
            return;
        }
        if (triesLeft == 0) {
            std::fprintf(stderr, "the expected modal window never showed\n");
            std::abort();
        }
        whenModalShows<T>(act, triesLeft - 1);
    });
}
