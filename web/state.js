// SPDX-License-Identifier: MIT
// state.js -- what the page shows now, shared by its panels: the answer on display, the step of
// the build, the code traced and the bits decoded by hand.
export const state = {
    worker: null,
    ready: false,
    busy: false,          // the worker is on a request
    request: 0,           // the latest request's id
    bytes: null,          // the text as loaded from a file, until it is edited; else null
    editedAt: 0,          // when the reader last changed the text or the store
    keyAt: 0,             // when the last key went down in the text box, until its edit
    revision: 0,          // updates shown, for tests and measurements
    shown: null,          // the worker's answer on display
    step: 0,
    wantedStep: null,     // the step of the page's link, for the first answer
    zoom: 1,
    // The leaf whose code is traced in the tree, or null: {name, code, label, pointerIn}, the
    // label naming what traced it and `pointerIn` the panel whose code the pointer traced.
    traced: null,
    handBits: "",
    rest: "",             // a long text's part after what the text box holds
    projector: false,
    play: null,           // while the build plays: {timer, merge, move}, the move shown next
};

// The run's record on display (model.js), or null.
export const record = () => state.shown?.record.value ?? null;
